#!/usr/bin/env python3
"""Writes pages that stress how a browser decides which form owns which
control: fragments of markup that open and close forms, tables, formatting
elements, lists, templates, fieldsets and foreign content, strung together
at random (a fixed seed each, so the pages are the same on every run).

  make_hostile_pages.py OUT_DIR [COUNT]
"""
import os
import random
import sys

FRAGMENTS = [
    '<form action="/f{n}" method="{method}">', '</form>', '<form id="id{k}" action="/id{k}">', '<table>',
    '<tr>', '<td>', '</td>', '</table>', '<caption>', '<div>', '</div>', '<p>', '</p>', '<b>', '</b>', '<i>',
    '</i>', '<a href="#">', '</a>', '<select name="s{n}">', '<select name="m{n}" multiple>',
    '<option value="o{n}">text {n}', '<option selected>chosen {n}</option>', '<optgroup label="g">',
    '</optgroup>', '</select>', '<input name="i{n}" value="v {n}">', '<input type="checkbox" name="c" value="{n}" checked>',
    '<input type="radio" name="r" value="{n}" checked>', '<input form="id{k}" name="f{n}" value="x">',
    '<textarea name="t{n}">line {n}\n&amp; more</textarea>', '<button name="b{n}" value="{n}">B</button>',
    '<input type="submit" name="go{n}" value="Go {n}">', '<fieldset disabled>', '<legend>', '</legend>',
    '</fieldset>', '<template>', '</template>', '<svg>', '</svg>', '<math>', '</math>', '<datalist>',
    '</datalist>', '<noscript>', '</noscript>', '<ul><li>', '</li>', '<li>', '</ul>', '<keygen name="k{n}">',
    '<output name="out{n}">o</output>', '<object name="obj{n}"></object>', '<frameset>', '<plaintext>',
    '<hr>', '<br>', '<img src="x">', '<input type="image" name="img{n}" src="x">', '<isindex name="x">',
    '<image name="im">', '<body>', '<html>', '<head>', '</body>', '</html>', '<title>t</title>',
    '<style>p{{}}</style>', '<script>document.write("<form>")</script>', '<!-- <form> -->', 'text ',
]


def page(seed):
    rng = random.Random(seed)
    parts = ['<!DOCTYPE html>\n<!-- generated: make_hostile_pages.py, seed %d -->\n' % seed]
    for n in range(rng.randint(20, 60)):
        # A form opens often, so that most pages have forms to send.
        fragment = FRAGMENTS[0] if rng.random() < 0.12 else rng.choice(FRAGMENTS)
        if fragment in ('<plaintext>', '<frameset>') and rng.random() < 0.9:
            continue  # they end the forms of a page: keep them rare
        parts.append(fragment.format(n=n, k=rng.randint(1, 3), method=rng.choice(['get', 'post'])))
    return ''.join(parts) + '\n'


def main():
    out, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 40
    os.makedirs(out, exist_ok=True)
    for seed in range(1, count + 1):
        with open(os.path.join(out, 'hostile_%03d.html' % seed), 'w', encoding='utf-8') as f:
            f.write(page(seed))


if __name__ == '__main__':
    main()
