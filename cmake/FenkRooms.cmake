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

# fenk_test_program_name(<variable>): the name of the calling folder's test program, test_<folder below tests/>.
function(fenk_test_program_name variable)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" name "test_${rel}")
    set(${variable} ${name} PARENT_SCOPE)
endfunction()

# fenk_tests(<label> [BAKER] LIBS <libraries>...)
# One GoogleTest program of the test sources in the calling folder (a subfolder with its own CMakeLists.txt makes
# its own program); each test carries the CTest label of the room it exercises. With BAKER the program runs the
# real baker as a child process: FENK_BAKE names it, and it is built first.
function(fenk_tests label)
    cmake_parse_arguments(ARG "BAKER" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    fenk_test_program_name(name)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    # Fixtures of the source tree are found from its root: __FILE__ may be relative to the build folder.
    target_compile_definitions(${name} PRIVATE FENK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(ARG_BAKER)
        add_dependencies(${name} fenk-bake)
        target_compile_definitions(${name} PRIVATE FENK_BAKE="$<TARGET_FILE:fenk-bake>")
    endif()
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

# fenk_benchmarks([COUNTED_MEMORY] [COUNTED_ALLOCATIONS] [HEADLESS_APP] LIBS <libraries>...)
# One Google Benchmark program of every source in the calling folder, run by `./check --bench`, never by CTest.
# COUNTED_MEMORY links benchmarks/support/CountedMemory.cpp: operator new counted, for peaks of memory.
# COUNTED_ALLOCATIONS links benchmarks/support/AllocationCount.cpp: operator new counted, for allocations made.
# HEADLESS_APP gives the program the main of benchmarks/support/HeadlessAppBenchMain.cpp: its benchmarks run on the
# loop of the real game on the headless host, once it has loaded (LIBS must hold the game's application and host).
function(fenk_benchmarks)
    cmake_parse_arguments(ARG "COUNTED_MEMORY;COUNTED_ALLOCATIONS;HEADLESS_APP" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/benchmarks ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" name "bench_${rel}")
    if(ARG_COUNTED_MEMORY)
        list(APPEND sources ${PROJECT_SOURCE_DIR}/benchmarks/support/CountedMemory.cpp)
    endif()
    if(ARG_COUNTED_ALLOCATIONS)
        list(APPEND sources ${PROJECT_SOURCE_DIR}/benchmarks/support/AllocationCount.cpp)
    endif()
    set(main benchmark::benchmark_main)
    if(ARG_HEADLESS_APP)
        list(APPEND sources ${PROJECT_SOURCE_DIR}/benchmarks/support/HeadlessAppBenchMain.cpp)
        set(main)
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark ${main})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# fenk_window_tests(<program>)
# The tests of a program that opens windows: they need the X server of the host's fixture (one Xvfb a CTest run),
# hold it alone (they move the pointer and take the focus), link the window tests' support files and keep
# LeakSanitizer quiet about what Mesa and SDL hold for the whole process.
function(fenk_window_tests program)
    set(support ${PROJECT_SOURCE_DIR}/tests/host/window)
    if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL support)
        target_sources(${program} PRIVATE ${support}/XServer.cpp ${support}/KeepLibrariesLoaded.cpp
                                          ${support}/WindowFixture.cpp)
    endif()
    set(PROGRAM ${program})
    set(XVFB_DIR ${CMAKE_BINARY_DIR}/tests/host/window/xvfb)
    set(LSAN_SUPPRESSIONS ${support}/lsan.supp)
    configure_file(${support}/WindowTestProperties.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/WindowTestProperties.cmake
                   @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/WindowTestProperties.cmake)
endfunction()

# fenk_gl_tests(<label> [LINK_GL] [BAKER] LIBS <libraries>... [WITHOUT <extension> <name> <filter>]...)
# A fenk_tests program that runs Mesa. Mesa unloads its driver when its display is terminated, and what it keeps for
# the process would then show as leaks, so the program keeps the libraries loaded. LINK_GL links libEGL and ES 2.0
# for the test's own GL calls (the back end itself links libEGL alone). Each WITHOUT runs the tests of the filter
# again as the CTest test <label>.<name> with the extension hidden: Mesa reads its override once per process.
function(fenk_gl_tests label)
    cmake_parse_arguments(ARG "LINK_GL;BAKER" "" "LIBS;WITHOUT" ${ARGN})
    set(libs ${ARG_LIBS})
    if(ARG_LINK_GL)
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(FENK_TEST_GL REQUIRED IMPORTED_TARGET egl glesv2)
        list(APPEND libs PkgConfig::FENK_TEST_GL)
    endif()
    set(baker)
    if(ARG_BAKER)
        set(baker BAKER)
    endif()
    fenk_tests(${label} ${baker} LIBS ${libs})
    fenk_test_program_name(program)
    target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/tests/host/window/KeepLibrariesLoaded.cpp)
    while(ARG_WITHOUT)
        list(POP_FRONT ARG_WITHOUT extension name filter)
        add_test(NAME ${label}.${name} COMMAND ${program} --gtest_filter=${filter})
        set_tests_properties(${label}.${name} PROPERTIES LABELS ${label}
                             ENVIRONMENT "MESA_EXTENSION_OVERRIDE=-${extension}")
    endwhile()
endfunction()
