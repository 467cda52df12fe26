# Turns a list of files into one C++ source holding their bytes, looked up by their path relative
# to BASE (for example "render/shader/glsl/simple.vert" or "binding/prelude/zeph1.rb").
function(zeph_embed OUT BASE FILES)
  set(deps ${FILES})
  add_custom_command(
    OUTPUT ${OUT}
    COMMAND ${CMAKE_COMMAND} -DOUT=${OUT} -DBASE=${BASE} "-DFILES=${FILES}"
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedRun.cmake
    DEPENDS ${deps} ${CMAKE_SOURCE_DIR}/cmake/EmbedRun.cmake
    COMMENT "Embedding shaders and scripts"
    VERBATIM)
endfunction()
