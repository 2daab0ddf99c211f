# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAME=symbol -P embed_file.cmake
# Writes a C++ source that holds FILE's bytes as `unsigned char const NAME[]`
# and its length as `std::size_t const NAME_size`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new "// Made by cmake/embed_file.cmake from ${INPUT}.\n#include <cstddef>\n"
    "extern unsigned char const ${NAME}[];\nextern std::size_t const ${NAME}_size;\n"
    "unsigned char const ${NAME}[] = {\n${bytes}0};\nstd::size_t const ${NAME}_size = ${size};\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
