# web_common.sh -- sourced by the tests that open the lesson's web page, built
# once by web_page.sh into BUILD/web/. With `build` set, it sets source_dir,
# web and python (Debian's, with Debian's selenium), and gives:
#   need_tools TOOL...  skips (77) when one of the tools is not installed;
#   need_selenium       skips (77) when python3-selenium is not installed;
#   need_page           fails when the web page was not built.
python=/usr/bin/python3
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
web=$build/web

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

need_selenium() {
    "$python" -c 'import selenium' 2>/dev/null || { echo "SKIP: python3-selenium is not installed"; exit 77; }
}

need_page() {
    [ -f "$web/projectile-lesson.html" ] || { echo "FAIL: the web page was not built (see the web_page test)"; exit 1; }
}
