#!/usr/bin/env python3
"""Writes a large, realistic page with many forms for the speed comparison.

The page mixes what shop and forum pages carry between their forms (navigation,
articles, tables, scripts, comments, non-ASCII prose) with forms of the usual
kinds: search boxes, log-ins, and long order and profile forms with lists,
radio groups, checkboxes and text areas. The output is the same for the same
arguments.
"""
import argparse
import random

WORDS = ("order delivery account basket price review shipping total item size colour "
         "address payment card voucher newsletter privacy terms help contact store "
         "Größe Lieferung Straße café naïve crème déjà vu Zürich 日本 東京 Ελλάδα Москва").split()
COUNTRIES = ["Austria", "Belgium", "Côte d'Ivoire", "Denmark", "España", "France", "Germany",
             "Ireland", "Italia", "Japan", "México", "Nederland", "Norway", "Polska", "Portugal",
             "Schweiz", "Suomi", "Sverige", "Türkiye", "United Kingdom", "United States"]


def words(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def filler(rng):
    kind = rng.random()
    if kind < 0.45:
        return (f'<div class="article"><h2>{words(rng, 4)}</h2>\n<p>{words(rng, 60)} '
                f'<a href="/item/{rng.randrange(10**6)}">{words(rng, 3)}</a> {words(rng, 40)}</p>\n</div>\n')
    if kind < 0.65:
        rows = "".join(f'<tr><td>{words(rng, 2)}</td><td class="num">{rng.randrange(1000)}.{rng.randrange(100):02d} €</td>'
                       f'<td><img src="/img/{rng.randrange(9999)}.png" alt="{words(rng, 2)}"></td></tr>\n'
                       for _ in range(rng.randrange(3, 9)))
        return f'<table class="prices">\n{rows}</table>\n'
    if kind < 0.8:
        return (f'<script type="text/javascript">\nvar cfg = {{id: {rng.randrange(10**5)}, '
                f'label: "{words(rng, 3)}"}}; if (a < b && b > c) {{ track("{words(rng, 1)}"); }}\n</script>\n')
    if kind < 0.9:
        items = "".join(f'<li><a href="/c/{rng.randrange(500)}">{words(rng, 2)}</a></li>' for _ in range(8))
        return f'<ul class="nav">{items}</ul>\n'
    return f'<!-- {words(rng, 12)} -->\n<span class="note">{words(rng, 20)}</span><br/>\n'


def text_input(rng, name):
    kind = rng.choice(["text", "text", "email", "text", "tel"])
    extra = f' maxlength="{rng.choice([20, 40, 80, 255])}"' if rng.random() < 0.5 else ""
    input_type = "text" if kind != "text" and rng.random() < 0.5 else kind
    return (f'<label for="{name}">{words(rng, 2)}</label>\n'
            f'<input type="{input_type}" name="{name}" id="{name}" value="{words(rng, rng.randrange(0, 3))}"{extra} class="field">\n')


def control(rng, form_id, n):
    name = f"f{form_id}_{n}"
    kind = rng.random()
    if kind < 0.40:
        return text_input(rng, name), 1
    if kind < 0.52:
        return f'<input type="hidden" name="{name}" value="{rng.getrandbits(64):016x}">\n', 1
    if kind < 0.60:
        checked = " checked" if rng.random() < 0.3 else ""
        return f'<label><input type="checkbox" name="{name}" value="yes"{checked}> {words(rng, 3)}</label>\n', 1
    if kind < 0.72:
        buttons = rng.randrange(2, 5)
        html = "".join(f'<label><input type="radio" name="{name}" value="v{b}"{" checked" if b == 0 else ""}> {words(rng, 1)}</label>\n'
                       for b in range(buttons))
        return f'<fieldset><legend>{words(rng, 2)}</legend>\n{html}</fieldset>\n', buttons
    if kind < 0.88:
        options = rng.sample(COUNTRIES, rng.randrange(3, len(COUNTRIES)))
        chosen = rng.randrange(len(options))
        html = "".join(f'  <option value="{o[:2].upper()}{i}"{" selected" if i == chosen else ""}>{o}</option>\n'
                       for i, o in enumerate(options))
        return f'<select name="{name}" class="list">\n{html}</select>\n', 1
    if kind < 0.94:
        return f'<textarea name="{name}" rows="4" cols="40">{words(rng, 15)}</textarea>\n', 1
    return f'<input type="password" name="{name}" autocomplete="off">\n', 1


def form(rng, form_id, controls):
    method = rng.choice(["post", "post", "get"])
    body, made = [], 0
    while made < controls:
        html, count = control(rng, form_id, made)
        body.append(html)
        made += count
        if rng.random() < 0.2:
            body.append(f'<p class="hint">{words(rng, 8)}</p>\n')
    return (f'<form name="form{form_id}" action="/submit/{form_id}?src=page" method="{method}" class="box">\n'
            + "".join(body) + '<input type="submit" value="Send"> <input type="reset">\n</form>\n'), made


def page_bytes(rng, megabytes, form_count, controls):
    """A page of about `megabytes` with `form_count` forms and `controls` controls in all."""
    target = int(megabytes * 1024 * 1024)
    per_form = controls / form_count
    forms = []
    total_controls = 0
    for f in range(form_count):
        want = max(1, round(per_form * (f + 1)) - total_controls)
        html, made = form(rng, f, want)
        forms.append(html.encode())
        total_controls += made
    form_bytes = sum(len(f) for f in forms)
    head = ('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Große Seite</title>\n'
            '<link rel="stylesheet" href="/site.css"></head>\n<body>\n').encode()
    tail = b"</body></html>\n"
    gap_budget = max(0, target - form_bytes - len(head) - len(tail))
    parts = [head]
    for i, html in enumerate(forms):
        share = gap_budget // len(forms) + (1 if i < gap_budget % len(forms) else 0)
        gap = []
        size = 0
        while True:
            piece = filler(rng).encode()
            if size + len(piece) // 2 > share:  # stop nearest to the share
                break
            gap.append(piece)
            size += len(piece)
        parts.append(b"".join(gap))
        parts.append(html)
    parts.append(tail)
    return b"".join(parts), total_controls


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--megabytes", type=float, default=10.0)
    parser.add_argument("--forms", type=int, default=2000)
    parser.add_argument("--controls", type=int, default=39000, help="controls in all forms together")
    parser.add_argument("--seed", type=int, default=6)
    args = parser.parse_args()
    page, total_controls = page_bytes(random.Random(args.seed), args.megabytes, args.forms, args.controls)
    with open(args.output, "wb") as out:
        out.write(page)
    print(f"{args.output}: {len(page)} bytes, {args.forms} forms, {total_controls} controls")


if __name__ == "__main__":
    main()
