# zev_embed_text(<output.cpp> <namespace> <file>...)
# Generates a C++ source that holds each file's text as a const char array
# named after the file (dots and dashes become underscores).
function(zev_embed_text output namespace)
  set(inputs ${ARGN})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DNAMESPACE=${namespace}
            "-DINPUTS=${inputs}" -P ${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake
    DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake
    COMMENT "Embedding ${namespace} texts"
    VERBATIM)
endfunction()
