# Shared build rules: one static library per source folder, tests discovered by file name.

set(OSTREL_WARNINGS -Wall -Wextra)

# Every target sees the same Qt modules, so that one precompiled header serves them all
# (a precompiled header is only reused under identical definitions and options).
add_library(ostrel_qt INTERFACE)
target_link_libraries(ostrel_qt INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network)

# Precompiled Qt headers, built once and reused by every library and test.
add_library(ostrel_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(ostrel_pch PUBLIC ostrel_qt)
target_compile_options(ostrel_pch PRIVATE ${OSTREL_WARNINGS})
target_precompile_headers(ostrel_pch PUBLIC
  <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QDate> <QDateTime>
  <QObject> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout> <QHBoxLayout>
  <memory> <vector> <functional> <stdexcept>)

# ostrel_library(NAME DEPS...): a static library from every .cpp/.h in the current folder
# (sub-folders holding their own CMakeLists.txt are separate libraries).
function(ostrel_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB _cpp CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _cpp)
    # A folder whose units have not landed yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OSTREL_WARNINGS})
  target_link_libraries(${name} PUBLIC ostrel_qt ${ARGN})
  target_precompile_headers(${name} REUSE_FROM ostrel_pch)
endfunction()

# ostrel_tests(LIBS...): every tst_*.cpp in the current folder becomes one Qt Test executable
# registered with CTest, linked with the given libraries and the shared test support.
function(ostrel_tests)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    get_filename_component(_dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(_target ${_dir}_${_n})
    add_executable(${_target} ${_t})
    target_compile_options(${_target} PRIVATE ${OSTREL_WARNINGS})
    target_link_libraries(${_target} PRIVATE ostrel_qt ostrel_testsupport ${ARGN} Qt6::Test)
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OSTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()
