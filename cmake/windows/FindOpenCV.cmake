# OpenCV for the Windows cross build: the static libraries that
# scripts/windows/build-deps.sh installs. Their package file leaves out the
# OpenMP runtime that OpenCV's parallel loops were compiled for, so whatever
# links opencv_core also links libgomp (statically, as every link of this
# build is).
#
# Gives what OpenCV's own package file gives (OpenCV_FOUND, OpenCV_VERSION,
# OpenCV_INCLUDE_DIRS, OpenCV_LIBS and the opencv_<module> targets).

find_package(OpenCV CONFIG QUIET COMPONENTS ${OpenCV_FIND_COMPONENTS})
if(OpenCV_FOUND AND TARGET opencv_core)
  set_property(TARGET opencv_core APPEND PROPERTY INTERFACE_LINK_OPTIONS -fopenmp)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV CONFIG_MODE)
