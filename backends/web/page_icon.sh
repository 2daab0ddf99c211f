#!/bin/sh
# page_icon.sh ICON.png OUT.js -- the page's icon as a script part that names
# it inline (a data: address), for the page's <link rel="icon">.
set -eu
printf 'lessonPage.icon = "data:image/png;base64,%s";\n' "$(base64 -w0 "$1")" >"$2.new"
mv "$2.new" "$2"
