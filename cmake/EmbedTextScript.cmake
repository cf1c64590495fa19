# Writes OUTPUT with one `extern const char name[]` per file in INPUTS, inside
# NAMESPACE. Texts are emitted as raw string literals split into chunks, so any
# length and any character but the delimiter survive.
set(body "// Generated at build time; edit the source files instead.\nnamespace ${NAMESPACE} {\n")
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  string(MAKE_C_IDENTIFIER ${name} ident)
  file(READ ${input} text)
  string(FIND "${text}" ")zev\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} contains the raw-string delimiter")
  endif()
  string(APPEND body "extern const char ${ident}[];\nconst char ${ident}[] = R\"zev(${text})zev\";\n")
endforeach()
string(APPEND body "}  // namespace ${NAMESPACE}\n")
file(WRITE ${OUTPUT} "${body}")
