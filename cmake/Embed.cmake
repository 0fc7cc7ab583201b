# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P Embed.cmake
# Writes INPUT's bytes as esiti::resources::SYMBOL, an EmbeddedFile (see
# src/common/Embedded.h). The header that declares it is written by esiti_embed.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# A trailing zero keeps the array non-empty; the size excludes it.
file(WRITE "${OUTPUT}"
  "#include \"${SYMBOL}.h\"\n"
  "namespace esiti::resources {\n"
  "namespace {\n"
  "const unsigned char bytes[] = {${bytes}0x00};\n"
  "}\n"
  "extern const EmbeddedFile ${SYMBOL}{bytes, ${size}};\n"
  "}\n")
