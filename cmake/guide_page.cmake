# guide_page.cmake -- the teacher's guide (Markdown) as one page a browser opens
# from a file: cmake -DCMARK=cmark-gfm -DGUIDE=guide.ru.md -DOUTPUT=guide.ru.html -P guide_page.cmake
execute_process(COMMAND ${CMARK} --to html --extension table --extension autolink ${GUIDE} OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmark-gfm could not read ${GUIDE}")
endif()
file(WRITE ${OUTPUT} "<!doctype html>
<html lang=\"ru\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>Полёт снаряда — руководство учителя</title>
<style>
body { font-family: sans-serif; max-width: 48em; margin: 1em auto; padding: 0 1em; line-height: 1.5; }
code, pre { background: #f2f2f2; }
pre { padding: 0.5em; overflow-x: auto; }
table { border-collapse: collapse; }
td, th { border: 1px solid #999; padding: 0.2em 0.5em; }
</style>
</head>
<body>
${body}</body>
</html>
")
