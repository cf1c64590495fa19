# Finds OpenCV where its own CMake package file is missing: Debian's per-module
# packages (libopencv-core-dev, ...) ship headers and libraries but leave
# OpenCVConfig.cmake to the all-modules package libopencv-dev.
#
# Gives what OpenCV's own package file gives and this project uses:
# OpenCV_FOUND, OpenCV_VERSION, OpenCV_INCLUDE_DIRS, OpenCV_LIBS (imported
# targets named opencv_<component>). Prefers OpenCV's package file when there
# is one.

find_package(OpenCV CONFIG QUIET COMPONENTS ${OpenCV_FIND_COMPONENTS})
if(OpenCV_FOUND)
  return()
endif()

find_path(OpenCV_MAIN_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
# cvconfig.h lies in the multiarch include folder on Debian.
find_path(OpenCV_CONFIG_INCLUDE_DIR opencv2/cvconfig.h PATH_SUFFIXES opencv4)

if(OpenCV_MAIN_INCLUDE_DIR AND EXISTS "${OpenCV_MAIN_INCLUDE_DIR}/opencv2/core/version.hpp")
  file(STRINGS "${OpenCV_MAIN_INCLUDE_DIR}/opencv2/core/version.hpp" version_lines
       REGEX "^#define CV_VERSION_(MAJOR|MINOR|REVISION) +[0-9]+")
  foreach(part MAJOR MINOR REVISION)
    string(REGEX REPLACE ".*#define CV_VERSION_${part} +([0-9]+).*" "\\1" OpenCV_VERSION_${part} "${version_lines}")
  endforeach()
  set(OpenCV_VERSION "${OpenCV_VERSION_MAJOR}.${OpenCV_VERSION_MINOR}.${OpenCV_VERSION_REVISION}")
endif()

set(OpenCV_LIBS)
set(component_variables)
foreach(component IN LISTS OpenCV_FIND_COMPONENTS)
  find_library(OpenCV_${component}_LIBRARY opencv_${component})
  list(APPEND component_variables OpenCV_${component}_LIBRARY)
  if(OpenCV_${component}_LIBRARY AND NOT TARGET opencv_${component})
    add_library(opencv_${component} UNKNOWN IMPORTED)
    set_target_properties(opencv_${component} PROPERTIES
      IMPORTED_LOCATION "${OpenCV_${component}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_MAIN_INCLUDE_DIR};${OpenCV_CONFIG_INCLUDE_DIR}")
  endif()
  list(APPEND OpenCV_LIBS opencv_${component})
endforeach()

set(OpenCV_INCLUDE_DIRS ${OpenCV_MAIN_INCLUDE_DIR} ${OpenCV_CONFIG_INCLUDE_DIR})
list(REMOVE_DUPLICATES OpenCV_INCLUDE_DIRS)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV
  REQUIRED_VARS OpenCV_MAIN_INCLUDE_DIR OpenCV_CONFIG_INCLUDE_DIR ${component_variables}
  VERSION_VAR OpenCV_VERSION)
mark_as_advanced(OpenCV_MAIN_INCLUDE_DIR OpenCV_CONFIG_INCLUDE_DIR ${component_variables})
