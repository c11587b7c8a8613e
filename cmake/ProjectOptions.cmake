# Compiler warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12's optimiser warns wrongly about the standard library's own copies inside std::string
    # and std::vector (its bugs 105329 and 107852); the sanitizer build checks these for real.
    add_compile_options(-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()
if(VENTREX_WERROR)
    add_compile_options(-Werror)
endif()
if(VENTREX_FUZZ)
    # Coverage for the fuzz targets in every library they link.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(VENTREX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# A library of plain C++ (core/, sources/, app/); the layering test keeps Qt out of them.
function(ventrex_plain_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A private module of the program (ventrex_private_module(<name> <version script> <sources...>)):
# a shared module that the program loads with dlopen, built beside the program and installed
# beside the station library, where the program looks for both. Only the names its version
# script lists leave it.
function(ventrex_private_module name map)
    add_library(${name} MODULE ${ARGN})
    target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
    set_target_properties(${name} PROPERTIES
        LINK_DEPENDS ${map}
        LIBRARY_OUTPUT_DIRECTORY ${VENTREX_BIN_DIR})
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/ventrex)
endfunction()
