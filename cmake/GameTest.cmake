# Game tests: a folder tests/games/NAME/ holding
#   CMakeLists.txt   zeph_game_test()  (options below)
#   zeph.ini         the game's configuration
#   scripts/*.rb     the game's scripts, packed in file-name order ("010_Title.rb" is the script
#                    "Title"; a ".zlib" file is stored as it is, for damaged entries)
#   expect*.txt      optional: texts that must occur in the output (see tools/run-game-test.sh)
#   reject*.txt      optional: texts that must not occur in it
#   anything else    copied into the game folder as it is (images, data files, ...)
# The build packs the scripts into Data/Scripts.kqdata of a game folder in the build tree, the
# checks of tests/games/support/GameTest.rb first, and adds the test game_NAME that runs zeph there.
#
# Options: NO_SUPPORT (pack the folder's scripts alone), SCRIPTS_PATH path (where the collection
# goes, default Data/Scripts.kqdata), TIMEOUT seconds (default 60), EXIT_STATUS n (the status zeph
# must end with, default 0; 1 for a game that cannot run or whose script crashed), ARGS words...
# (zeph's command line, such as "test" or "btest").
#
# A game shipped as an archive: ARCHIVE ext (zephad, zeph2a or zeph3a) packs the scripts and every
# file but zeph.ini into the archive zeph.EXT; files under loose/ stay loose in the game folder
# (without the loose/ prefix). NAME name and INI file let one source folder make several tests:
# the test game_NAME, whose zeph.ini is that file.
find_program(ZEPH_RUBY ruby REQUIRED)

function(zeph_game_test)
  cmake_parse_arguments(GT "NO_SUPPORT" "SCRIPTS_PATH;TIMEOUT;EXIT_STATUS;ARCHIVE;NAME;INI" "ARGS" ${ARGN})
  get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(GT_NAME)
    set(name ${GT_NAME})
  endif()
  if(NOT GT_SCRIPTS_PATH)
    set(GT_SCRIPTS_PATH Data/Scripts.kqdata)
  endif()
  if(NOT GT_TIMEOUT)
    set(GT_TIMEOUT 60)
  endif()
  if(NOT GT_EXIT_STATUS)
    set(GT_EXIT_STATUS 0)
  endif()
  set(game ${CMAKE_CURRENT_BINARY_DIR}/game)
  if(GT_NAME)
    set(game ${CMAKE_CURRENT_BINARY_DIR}/${name})
  endif()
  # Where the game's own files go: the game folder, or the folder that becomes its archive.
  set(stage ${game})
  if(GT_ARCHIVE)
    set(stage ${CMAKE_CURRENT_BINARY_DIR}/${name}-archive)
  endif()

  file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*)
  list(SORT scripts)
  if(NOT GT_NO_SUPPORT)
    list(PREPEND scripts ${ZEPH_SOURCE_ROOT}/tests/games/support/GameTest.rb)
  endif()

  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  set(copied)
  foreach(f ${files})
    if(f STREQUAL "CMakeLists.txt" OR f MATCHES "^scripts/")
      continue()
    endif()
    set(from ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    set(to ${stage}/${f})
    if(GT_INI AND f MATCHES "\\.ini$")
      continue()
    elseif(f STREQUAL "zeph.ini")
      set(to ${game}/${f})
    elseif(f MATCHES "^loose/(.*)")
      set(to ${game}/${CMAKE_MATCH_1})
    endif()
    add_custom_command(OUTPUT ${to}
      COMMAND ${CMAKE_COMMAND} -E copy ${from} ${to}
      DEPENDS ${from} VERBATIM)
    list(APPEND copied ${to})
  endforeach()
  if(GT_INI)
    add_custom_command(OUTPUT ${game}/zeph.ini
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${GT_INI} ${game}/zeph.ini
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${GT_INI} VERBATIM)
    list(APPEND copied ${game}/zeph.ini)
  endif()

  get_filename_component(collectionDir ${stage}/${GT_SCRIPTS_PATH} DIRECTORY)
  add_custom_command(OUTPUT ${stage}/${GT_SCRIPTS_PATH}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${collectionDir}
    COMMAND ${ZEPH_RUBY} ${ZEPH_SOURCE_ROOT}/tools/pack-scripts.rb ${stage}/${GT_SCRIPTS_PATH} ${scripts}
    DEPENDS ${scripts} ${ZEPH_SOURCE_ROOT}/tools/pack-scripts.rb
    COMMENT "Packing the scripts of game test ${name}" VERBATIM)
  set(made ${stage}/${GT_SCRIPTS_PATH})
  if(GT_ARCHIVE)
    add_custom_command(OUTPUT ${game}/zeph.${GT_ARCHIVE}
      COMMAND $<TARGET_FILE:zeph-archive> ${GT_ARCHIVE} ${stage} ${game}/zeph.${GT_ARCHIVE}
      DEPENDS ${made} ${copied} zeph-archive
      COMMENT "Packing game test ${name} into its archive" VERBATIM)
    set(made ${game}/zeph.${GT_ARCHIVE})
  endif()
  add_custom_target(game_${name} ALL DEPENDS ${made} ${copied})

  add_test(NAME game_${name}
    COMMAND bash ${ZEPH_SOURCE_ROOT}/tools/run-game-test.sh $<TARGET_FILE:zeph> ${game} ${GT_TIMEOUT} ${GT_ARGS})
  math(EXPR ctestTimeout "${GT_TIMEOUT} + 30")
  set_tests_properties(game_${name} PROPERTIES ENVIRONMENT "${ZEPH_TEST_ENV};ZEPH_EXPECT_STATUS=${GT_EXIT_STATUS}" TIMEOUT ${ctestTimeout}
    LABELS game)
endfunction()
