# Every outside library is found here, once, through CMake or pkg-config; never by a fixed path.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)

if(SUNDERA_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(SUNDERA_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The engine uses only Bullet's LinearMath (its convex hull builder); the whole of Bullet is
# linked into the physics benchmark alone, as the reference it is measured against.
find_library(BULLET_LINEARMATH_LIBRARY NAMES LinearMath HINTS ${BULLET_LIBRARY_DIRS} REQUIRED)
add_library(Bullet::LinearMath INTERFACE IMPORTED)
set_target_properties(Bullet::LinearMath PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${BULLET_INCLUDE_DIRS}"
  INTERFACE_LINK_LIBRARIES "${BULLET_LINEARMATH_LIBRARY}")
