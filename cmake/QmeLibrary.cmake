# Sources of the libraries that the sanitizer build's batches leave out:
# each defines a file-local name that another source of its library defines
# too, which one batch cannot hold twice.
set(QME_SEPARATE_SOURCES
    editor/TableFieldInsert.cpp
    editor/TableFieldLoad.cpp
    host/CatalogueSessions.cpp
    layout/AlignmentFields.cpp
    layout/AlignmentRows.cpp
    layout/DesignChecksTree.cpp
    properties/EnablingRules.cpp
    properties/EnumLists.cpp
    properties/LabelSearch.cpp
    properties/Labels.cpp
    properties/SheetHelp.cpp
    properties/SheetNavigation.cpp
    store/DesignLoad.cpp
    store/DesignStore.cpp
    store/DomainFetchers.cpp
    store/EnumCache.cpp
    store/FieldRows.cpp
    store/LabelFetchers.cpp
    validation/FieldNameChecks.cpp
    validation/IconChoice.cpp
    validation/ZoomTargets.cpp
    vemosim/CatalogueAnswersDomains.cpp
    vemosim/CatalogueAnswersForms.cpp
    vemosim/CatalogueAnswersLabels.cpp
    vemosim/CatalogueAnswersTables.cpp
    vemosim/KirvQuery.cpp
    vemosim/RecordImage.cpp
    vemosim/SessionHost.cpp
)

# qme_add_library(<folder> DEPENDS <libs...>)
# One library per subsystem folder under src/: static, or shared in the
# sanitizer build (QME_LIBRARY_TYPE). Sources are collected
# from the folder, so adding a file needs no change here.
function(qme_add_library folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(target qme_${folder})
    if(NOT sources)
        # A folder whose first code has not arrived yet.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    add_library(${target} ${QME_LIBRARY_TYPE} ${sources})
    if(QME_SANITIZE AND NOT QME_FUZZ)
        # The sanitizer build compiles a library's sources in a few batches
        # (CMake's unity build): the headers every source includes, the
        # globals among them, are compiled once a batch instead of once a
        # source, which makes the libraries about three times cheaper to
        # build. A source whose file-local names are also another source's
        # of the same library is compiled on its own (QME_SEPARATE_SOURCES).
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
        foreach(separate ${QME_SEPARATE_SOURCES})
            if(separate MATCHES "^${folder}/")
                set_source_files_properties(${PROJECT_SOURCE_DIR}/src/${separate}
                    TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# Qt's headers, which every test includes, compiled once for all tests: the
# first test made makes the precompiled header and every other reuses it.
# Qt Test defines each test's source and build folder as macros that its
# headers look at, and a header made with other values of them would be
# refused; those folders only serve QFINDTESTDATA, which no test uses, so
# every test gets the same two, the folders of the tests.
set(QME_TEST_PCH_HEADERS <QtTest> <QtWidgets> <QtSql> <algorithm> <functional> <memory> <optional>)
get_target_property(qme_qttest_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qme_qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
list(APPEND qme_qttest_definitions
    "QT_TESTCASE_BUILDDIR=\"${PROJECT_BINARY_DIR}/tests\""
    "QT_TESTCASE_SOURCEDIR=\"${PROJECT_SOURCE_DIR}/tests\"")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qme_qttest_definitions}")

# qme_prepare_test_target(<target>)
# What every test, benchmark and fuzz executable gets: the shared
# precompiled header, and moc run on each of its sources that includes its
# own "<name>.moc". A test's Q_OBJECT class needs nothing moc could learn
# from the include paths, so moc reads only that source; CMake's automatic
# moc would parse Qt's headers again in a separate step for every target.
function(qme_prepare_test_target target)
    get_property(owner GLOBAL PROPERTY QME_TEST_PCH_OWNER)
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${QME_TEST_PCH_HEADERS})
        set_property(GLOBAL PROPERTY QME_TEST_PCH_OWNER ${target})
    endif()

    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    get_target_property(sources ${target} SOURCES)
    set(moc_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        get_filename_component(path ${source} ABSOLUTE)
        file(READ ${path} text)
        string(FIND "${text}" "#include \"${name}.moc\"" at)
        if(at EQUAL -1)
            continue()
        endif()
        set(output ${moc_dir}/${name}.moc)
        add_custom_command(OUTPUT ${output}
            COMMAND Qt6::moc -DQT_NO_KEYWORDS ${path} -o ${output}
            DEPENDS ${path} Qt6::moc
            COMMENT "moc ${name}.cpp"
            VERBATIM)
        set_source_files_properties(${output} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${output})
    endforeach()
    target_include_directories(${target} PRIVATE ${moc_dir})
endfunction()

# Tests run against a private dictionary, and a simulated host made through
# the factory answers every session from a script that expects none, so no
# test can wait on a dialog.
set(QME_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;VEMO_DICTIONARY=:memory:;VEMO_SESSION_SCRIPT=${PROJECT_SOURCE_DIR}/tests/support/no-sessions.json")

# How long CTest lets one test program run before it counts it as hung. The
# limit is there to end a hang, not to measure speed (the benchmarks do that):
# a program that takes 20 s alone on one core takes several times as long on
# a machine busy with the rest of the suite and other builds, and must still
# pass there. Qt Test's own watchdog ends a single test function after 5
# minutes too.
set(QME_TEST_TIMEOUT 300)

# qme_add_tests(<folder> DEPENDS <libs...>)
# Every tst_<topic>.cpp in the folder becomes one test executable, registered
# with CTest under <folder>_<topic>.
function(qme_add_tests folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(test_source ${tests})
        get_filename_component(topic ${test_source} NAME_WE)
        string(REGEX REPLACE "^tst_" "" topic ${topic})
        set(target tst_${folder}_${topic})
        add_executable(${target} ${test_source})
        target_link_libraries(${target} PRIVATE qme_testsupport ${ARG_DEPENDS} Qt6::Test)
        qme_prepare_test_target(${target})
        add_test(NAME ${folder}_${topic} COMMAND ${target})
        set_tests_properties(${folder}_${topic} PROPERTIES
            ENVIRONMENT "${QME_TEST_ENVIRONMENT}"
            TIMEOUT ${QME_TEST_TIMEOUT})
    endforeach()
endfunction()
