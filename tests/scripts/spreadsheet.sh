#!/usr/bin/env bash
# The record of tries as a Russian teacher's spreadsheet opens it: the
# spreadsheet form and the plain CSV, each opened by LibreOffice Calc (headless,
# Russian as the language of the import, as a double-click on a Russian desktop
# gives it) and read back cell by cell from the flat document it saves.
set -u
build=${1:?usage: spreadsheet.sh BUILD_DIR}
command -v soffice >/dev/null 2>&1 || { echo "FAIL: LibreOffice Calc is not installed (scripts/install-deps test)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
replay=$build/projectile-replay
# Two tries: "020" (a speed of 20) and "1.5".
"$replay" --keys "space down enter 0 2 0 enter esc down enter 1 . 5 enter" --tries "$work/plain.csv" >/dev/null || exit 1
"$replay" --merge-tries --for-spreadsheet "$work/sheet.csv" "$work/plain.csv" >/dev/null || exit 1
open_in_calc() {  # FILE SEPARATOR-CODE: FILE saved as FILE.fods by Calc
    HOME=$work/home timeout -s KILL 120 soffice --headless --norestore --nolockcheck \
        --infilter="CSV:$2,34,76,1,,1049" --convert-to fods --outdir "$work/$3" "$1" >"$work/soffice.log" 2>&1
}
open_in_calc "$work/sheet.csv" 59 sheet || { echo "FAIL: Calc could not open the spreadsheet form: $(cat "$work/soffice.log")"; exit 1; }
open_in_calc "$work/plain.csv" 44 plain || { echo "FAIL: Calc could not open the plain CSV: $(cat "$work/soffice.log")"; exit 1; }
/usr/bin/python3 - "$work/sheet/sheet.fods" "$work/plain/plain.fods" <<'CHECK'
import sys
import xml.etree.ElementTree as ET

T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'


def cells(path):
    rows = []
    for row in ET.parse(path).getroot().iter(T + 'table-row'):
        line = []
        for cell in row.iter(T + 'table-cell'):
            kind = cell.get(O + 'value-type')
            text = ''.join(p.text or '' for p in cell.iter(X + 'p'))
            value = cell.get(O + 'value') or cell.get(O + 'string-value') or text
            for _ in range(int(cell.get(T + 'number-columns-repeated', '1'))):
                if kind:
                    line.append((kind, value))
        if line:
            rows.append(line)
    return rows


failures = 0


def check(ok, message):
    global failures
    print(('ok   ' if ok else 'FAIL ') + message)
    failures += not ok


sheet, plain = cells(sys.argv[1]), cells(sys.argv[2])
header = [v for _, v in sheet[0]]
check(header[:4] == ['номер', 'введено', 'скорость', 'итог'], 'the spreadsheet form: its header in Russian, one cell a name: %s' % header)
typed, speed, outcome = sheet[1][1], sheet[1][2], sheet[1][3]
check(typed == ('string', '020'), 'the spreadsheet form: "020" stays the text 020: %s' % (typed,))
check(speed == ('float', '20'), 'the spreadsheet form: its speed is the number 20: %s' % (speed,))
check(outcome == ('string', 'не попал'), 'the spreadsheet form: the outcome reads "не попал": %s' % (outcome,))
check(sheet[2][1] == ('string', '1.5') and sheet[2][2] == ('float', '1.5'),
      'the spreadsheet form: typed "1.5" is text, its speed the number 1,5: %s %s' % (sheet[2][1], sheet[2][2]))
check(len(plain) == 3 and [v for _, v in plain[0]][:4] == header[:4] and plain[1][3] == ('string', 'не попал'),
      'the plain CSV: %d rows, the same columns, read as text where a Russian spreadsheet does not see numbers' % len(plain))
print('     the plain CSV as Calc read it: %s' % plain[1:])
sys.exit(1 if failures else 0)
CHECK
