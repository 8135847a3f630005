# The escaping of Pelmet.dll in each Windows ANSI code page, compared with
# the tool's --codepage for every character of the Basic Multilingual Plane
# beyond ASCII, lone surrogates and a sample of the supplementary planes.
# Wine takes the system's ANSI code page from the locale, so each code page
# gets a locale and a fresh prefix of its own. Sourced by test_dll.sh,
# whose fail and check_report it uses.

# locale:code page
CODE_PAGE_LOCALES=(pl_PL:1250 ru_RU:1251 en_US:1252 el_GR:1253 tr_TR:1254 he_IL:1255 ar_SA:1256
  lt_LT:1257 vi_VN:1258 th_TH:874 ja_JP:932 zh_CN:936 ko_KR:949 zh_TW:950)

run_code_page_suite() {  # run_code_page_suite <build dir of the DLL> <Wine loader>
  local dir=$1 loader=$2
  local work="$root/$dir/code-pages" compare="$root/tests/dll/compare_code_pages.py"
  echo "== escaping in each ANSI code page: $dir/Pelmet.dll against the tool"
  mkdir -p "$work"
  ensure_packages "${NATIVE_PACKAGES[@]}" locales
  # The tool, built natively beside the DLL.
  if ! { cmake -S "$root" -B "$work/tool-build" -DCMAKE_BUILD_TYPE=Release -DPELMET_BUILD_TOOL=ON \
           -DPELMET_BUILD_TESTS=OFF && cmake --build "$work/tool-build" -j 4 --target pelmet; } >"$work/tool-build.log" 2>&1; then
    tail -20 "$work/tool-build.log"
    fail "the tool for the code page comparison did not build"
    return
  fi
  python3 "$compare" points "$work/points.txt"
  python3 "$compare" page "$work/points.txt" "$work/page.html"
  local pair locale number
  for pair in "${CODE_PAGE_LOCALES[@]}"; do
    locale=${pair%%:*} number=${pair##*:}
    # Generated once; locale-gen would rebuild every locale listed.
    locale -a 2>/dev/null | grep -qix "$locale.utf8" || localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
    local run="$work/$locale"
    rm -rf "$run"
    mkdir -p "$run"
    (
      export LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 WINEPREFIX=$run/prefix WINELOADER=$loader WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml="
      timeout 300 "$loader" wineboot -i >/dev/null 2>&1 || true
      timeout 120 "$loader" "C:\\windows\\system32\\regsvr32.exe" /s "$("$loader" winepath -w "$root/$dir/Pelmet.dll")" ||
        echo "regsvr32 failed" >"$run/dll.out"
      timeout 900 "$loader" "C:\\windows\\system32\\cscript.exe" //nologo \
        "$("$loader" winepath -w "$root/tests/dll/code_pages.js")" \
        "$("$loader" winepath -w "$work/points.txt")" >>"$run/dll.out" 2>&1 || true
      wineserver -k 2>/dev/null || true
    )
    "$work/tool-build/tool/pelmet" --rules component --json --codepage "$number" "$work/page.html" >"$run/tool.json"
    python3 "$compare" compare "code-page-$number" "$work/points.txt" "$run/dll.out" "$run/tool.json" >"$run/compare.out"
    check_report "code-page-$number" "$run/compare.out"
  done
}
