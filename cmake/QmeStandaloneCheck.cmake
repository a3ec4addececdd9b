# The roads that build the code apart from the tests compile it otherwise
# than the sanitizer build does: the Release editor of scripts/run and the
# benchmarks' Release build compile every source on its own with gcc, and
# scripts/fuzz compiles the fuzz targets with clang, without the tests'
# precompiled Qt headers. The sanitizer build compiles the libraries in
# batches (a source sees what an earlier source of its batch included) and
# every test, benchmark and fuzz replay with Qt's headers precompiled, so a
# source that leans on an include it does not make still builds there and
# breaks on those roads.
#
# qme_check_standalone(<road> <compiler> <target> <outvar>) compiles each
# C++ source of the target alone, syntax only, with the given compiler and
# the target's include folders and definitions, one step of the build each
# (a stamp per source, its header dependencies read from the compiler's
# dependency file), so that the build fails where such a road would. The
# stamps are appended to <outvar>, for a target of the calling folder to
# depend on. Sources named after the target are left out.
function(qme_check_standalone road compiler target outvar)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    set(stamps ${${outvar}})
    foreach(source ${sources})
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        get_filename_component(name ${path} NAME)
        if(name IN_LIST ARG_EXCLUDE)
            continue()
        endif()
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        set(stamp ${PROJECT_BINARY_DIR}/standalone/${road}/${relative}.stamp)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${compiler} -std=c++20 -fsyntax-only -w
                "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
                "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
                -MD -MF ${stamp}.d -MT ${stamp} ${path}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${path}
            DEPFILE ${stamp}.d
            COMMENT "Compiling ${relative} on its own (${road})"
            COMMAND_EXPAND_LISTS
            VERBATIM)
        list(APPEND stamps ${stamp})
    endforeach()
    set(${outvar} ${stamps} PARENT_SCOPE)
endfunction()
