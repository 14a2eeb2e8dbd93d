# Writes a C++ source that holds the golden shader texts byte for byte, so
# the generator's self-tests compare against exactly the files in golden/.
# cmake -DDIR=<golden dir> -DNAMES=<a.metal,b.txt,...> -DOUTPUT=<file.cpp> -P embed_golden.cmake
string(REPLACE "," ";" names "${NAMES}")
set(text "// Generated from shadergen/golden/ by embed_golden.cmake: do not edit.\n")
string(APPEND text "#include \"shadergen/golden_texts.h\"\n\n")
string(APPEND text "namespace moravale::shadergen::golden {\n\nnamespace {\n")
set(functions "")
foreach(name IN LISTS names)
  get_filename_component(id "${name}" NAME_WE)
  file(READ "${DIR}/${name}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "constexpr char k_${id}[] = {${bytes}};\n")
  string(APPEND functions
    "std::string_view ${id}() { return {k_${id}, sizeof k_${id}}; }\n")
endforeach()
string(APPEND text "\n}  // namespace\n\n${functions}\n}  // namespace moravale::shadergen::golden\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
