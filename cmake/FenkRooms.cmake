# Helpers that keep each folder's CMakeLists.txt to a line or two.

# fenk_room(<target> [LIBS <libraries>...])
# A static library of every source in the calling folder. Include paths are written from the project's root.
function(fenk_room target)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
    # A subfolder with a CMakeLists.txt of its own is a room of its own.
    foreach(source IN LISTS sources)
        get_filename_component(folder ${source} DIRECTORY)
        if(NOT folder STREQUAL CMAKE_CURRENT_SOURCE_DIR AND EXISTS ${folder}/CMakeLists.txt)
            list(REMOVE_ITEM sources ${source})
        endif()
    endforeach()
    if(NOT sources)
        # A room that holds only headers so far.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_LIBS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    # The framework's rooms call each other (the application owns the drivers, widgets and images that call back
    # into it), so the linker scans their ring of archives more than the default twice.
    set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# fenk_tests(<label> LIBS <libraries>...)
# One GoogleTest program of the test sources in the calling folder (a subfolder with its own CMakeLists.txt makes
# its own program); each test carries the CTest label of the room it exercises.
function(fenk_tests label)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" name "test_${rel}")
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label}
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# fenk_fuzzer(<name> LABEL <label> LIBS <libraries>...)
# <name>.cpp in the calling folder defines LLVMFuzzerTestOneInput; corpus/<name>/ beside it holds its seeds and every input that once
# broke it. The fuzz preset builds a libFuzzer program; the other presets replay the corpus as a test.
function(fenk_fuzzer name)
    cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
    if(FENK_FUZZ)
        add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
        target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(fuzz_${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${PROJECT_SOURCE_DIR}/cmake/FuzzReplayMain.cpp)
        target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS})
        add_test(NAME fuzz.${name}.corpus COMMAND fuzz_${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
        set_tests_properties(fuzz.${name}.corpus PROPERTIES LABELS ${ARG_LABEL})
    endif()
endfunction()

# fenk_benchmarks(LIBS <libraries>...)
# One Google Benchmark program of every source in the calling folder, run by `./check --bench`, never by CTest.
function(fenk_benchmarks)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/benchmarks ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" name "bench_${rel}")
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
