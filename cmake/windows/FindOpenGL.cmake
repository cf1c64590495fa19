# OpenGL for the Windows cross build, where CMake's own finder knows only the
# legacy variables: opengl32 carries the API and binds it to windows, so it
# stands for both targets that the Linux build links (OpenGL::OpenGL, the
# GLVND library, and OpenGL::GL). It exports OpenGL 1.1 only; everything later
# comes through GLEW.
#
# Gives OPENGL_FOUND, OPENGL_LIBRARIES, OpenGL_OpenGL_FOUND and the two
# targets. Used through the module path that scripts/windows/build.sh sets.

find_library(OPENGL_gl_LIBRARY opengl32)
mark_as_advanced(OPENGL_gl_LIBRARY)

if(OPENGL_gl_LIBRARY)
  set(OPENGL_LIBRARIES ${OPENGL_gl_LIBRARY})
  set(OpenGL_OpenGL_FOUND TRUE)
  set(OpenGL_GL_FOUND TRUE)
  foreach(target OpenGL::GL OpenGL::OpenGL)
    if(NOT TARGET ${target})
      add_library(${target} INTERFACE IMPORTED)
      set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${OPENGL_gl_LIBRARY}")
    endif()
  endforeach()
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenGL REQUIRED_VARS OPENGL_gl_LIBRARY HANDLE_COMPONENTS)
