# Precompiled headers shared by every target: the Qt, standard and test headers
# nearly every unit includes are compiled once per kind of target (Qt Core only,
# Qt Widgets, tests) instead of once per unit. Project headers stay out: they are
# small, and a change to one would rebuild every unit.
#
# With VANTREL_PRECOMPILED_HEADERS on, vantrel_use_precompiled_headers() (run at
# the end of the top-level CMakeLists)
# gives each C++ target the set it can use (REUSE_FROM one of three small
# provider libraries), so folders declare nothing. A target keeps its own
# headers when it sets PRECOMPILE_HEADERS, and opts out with
#   set_target_properties(<target> PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
# GCC only takes a precompiled header built with the same flags (-fPIC, -O, -g,
# -std, warnings); the providers are made like every other target, and
# -Winvalid-pch (added by CMake) names any unit that falls back to parsing.

set(VANTREL_PCH_CORE
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional>
  <set> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
  <QHash> <QList> <QMap> <QObject> <QPointer> <QProcess> <QRegularExpression>
  <QSaveFile> <QSettings> <QStandardPaths> <QString> <QStringList> <QTemporaryDir>
  <QTextStream> <QTimer> <QUrl> <QVariant>)
set(VANTREL_PCH_WIDGETS ${VANTREL_PCH_CORE}
  <QFont> <QFontMetrics> <QGuiApplication> <QIcon> <QImage> <QKeyEvent> <QMouseEvent>
  <QPainter> <QPixmap> <QScreen>
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFrame> <QGridLayout>
  <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QMenu>
  <QMessageBox> <QPlainTextEdit> <QPushButton> <QRadioButton> <QStyle> <QTabBar>
  <QTableView> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(VANTREL_PCH_TESTS ${VANTREL_PCH_WIDGETS} <gtest/gtest.h>)

# True in <out> when <target> links <wanted> directly or through other targets.
function(_vantrel_links out target wanted)
  set(_todo ${target})
  set(_seen)
  while(_todo)
    list(POP_FRONT _todo t)
    if(t IN_LIST _seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND _seen ${t})
    get_target_property(_alias ${t} ALIASED_TARGET)
    if(_alias)
      set(t ${_alias})
    endif()
    if(t IN_LIST wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(_type ${t} TYPE)
    set(_libs)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY" AND NOT t MATCHES "::")
      get_target_property(_libs ${t} LINK_LIBRARIES)
    endif()
    get_target_property(_ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS _libs _ilibs)
      if(l MATCHES "^\\$<LINK_ONLY:(.*)>$")
        set(l ${CMAKE_MATCH_1})
      endif()
      if(l AND NOT l MATCHES "^\\$<" AND TARGET ${l})
        list(APPEND _todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(_vantrel_targets_below out dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${_subdirs})
    _vantrel_targets_below(_more ${sub})
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# The file AUTORCC writes for <qrc> of <target>: <target>_autogen/<10 letters>/qrc_<name>.cpp,
# the letters being CMake's base32 checksum of the folder beside the target's source or
# binary folder. A path that does not match what AUTORCC writes only leaves that file
# with the precompiled header.
function(_vantrel_autorcc_output out target qrc)
  get_target_property(_src ${target} SOURCE_DIR)
  get_target_property(_bin ${target} BINARY_DIR)
  get_filename_component(_path ${qrc} ABSOLUTE BASE_DIR ${_src})
  get_filename_component(_name ${_path} NAME_WLE)
  get_filename_component(_dir ${_path} DIRECTORY)
  set(_seed)
  foreach(base IN ITEMS "CurrentSource;${_src}" "CurrentBinary;${_bin}" "ProjectSource;${CMAKE_SOURCE_DIR}"
      "ProjectBinary;${CMAKE_BINARY_DIR}")
    list(GET base 0 _label)
    list(GET base 1 _root)
    cmake_path(IS_PREFIX _root "${_dir}" NORMALIZE _below)
    if(_below)
      file(RELATIVE_PATH _rel ${_root} ${_dir})
      set(_seed "${_label}${_rel}")
      break()
    endif()
  endforeach()
  string(SHA256 _hash "${_seed}")
  string(SUBSTRING ${_hash} 0 14 _hash)
  math(EXPR _bits "0x${_hash}")
  set(_letters ABCDEFGHIJKLMNOPQRSTUVWXYZ234567)
  set(_part)
  foreach(shift 51 46 41 36 31 26 21 16 11 6)
    math(EXPR _i "(${_bits} >> ${shift}) & 31")
    string(SUBSTRING ${_letters} ${_i} 1 _c)
    string(APPEND _part ${_c})
  endforeach()
  set(${out} ${_bin}/${target}_autogen/${_part}/qrc_${_name}.cpp PARENT_SCOPE)
endfunction()

function(vantrel_use_precompiled_headers)
  if(NOT VANTREL_PRECOMPILED_HEADERS)
    return()
  endif()
  _vantrel_targets_below(_all ${CMAKE_SOURCE_DIR})
  set(_dir ${CMAKE_BINARY_DIR}/pch)
  file(MAKE_DIRECTORY ${_dir})
  set(_kinds core widgets)
  if(TARGET GTest::gtest)
    list(APPEND _kinds tests)
  endif()
  foreach(kind ${_kinds})
    file(CONFIGURE OUTPUT ${_dir}/vantrel_pch_${kind}.cpp CONTENT "// Only carries the precompiled headers.\n")
    add_library(vantrel_pch_${kind} STATIC ${_dir}/vantrel_pch_${kind}.cpp)
    set_target_properties(vantrel_pch_${kind} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  endforeach()
  target_link_libraries(vantrel_pch_core PRIVATE Qt6::Core)
  target_link_libraries(vantrel_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(vantrel_pch_core PRIVATE ${VANTREL_PCH_CORE})
  target_precompile_headers(vantrel_pch_widgets PRIVATE ${VANTREL_PCH_WIDGETS})
  if(TARGET vantrel_pch_tests)
    target_link_libraries(vantrel_pch_tests PRIVATE Qt6::Widgets GTest::gtest)
    target_precompile_headers(vantrel_pch_tests PRIVATE ${VANTREL_PCH_TESTS})
  endif()

  foreach(t ${_all})
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(_off ${t} DISABLE_PRECOMPILE_HEADERS)
    get_target_property(_own ${t} PRECOMPILE_HEADERS)
    get_target_property(_reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(_off OR _own OR _reuse)
      continue()
    endif()
    _vantrel_links(_widgets ${t} "Qt6::Widgets")
    set(_kind)
    if(_widgets)
      _vantrel_links(_gtest ${t} "GTest::gtest;GTest::GTest")
      if(_gtest AND TARGET vantrel_pch_tests)
        set(_kind tests)
      else()
        set(_kind widgets)
      endif()
    else()
      _vantrel_links(_core ${t} "Qt6::Core")
      if(_core)
        set(_kind core)
      endif()
    endif()
    if(_kind)
      target_precompile_headers(${t} REUSE_FROM vantrel_pch_${_kind})
      # Compiled resources include no header: loading the big one would cost more than
      # their whole compile.
      get_target_property(_rcc ${t} AUTORCC)
      get_target_property(_sources ${t} SOURCES)
      foreach(src IN LISTS _sources)
        if(_rcc AND src MATCHES "\\.qrc$")
          _vantrel_autorcc_output(_qrc_cpp ${t} ${src})
          set_source_files_properties(${_qrc_cpp} TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
