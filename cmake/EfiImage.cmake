# UEFI images: clang for the x86-64 Windows target (PE32+, Microsoft x64 calling convention),
# linked by lld-link as EFI applications. No C library, no EDK2.
find_program(EFI_CLANG NAMES clang++ clang++-14 REQUIRED)
find_program(EFI_LLD_LINK NAMES lld-link lld-link-14 REQUIRED)

set(EFI_OUTPUT_DIR ${CMAKE_BINARY_DIR}/efi)
set(EFI_COMPILE_FLAGS
    --target=x86_64-unknown-windows -std=c++17 -ffreestanding -fno-exceptions -fno-rtti
    -fno-threadsafe-statics -fno-stack-protector -mno-red-zone -mno-stack-arg-probe -nostdlib
    -fno-asynchronous-unwind-tables -Os -Wall -Wextra -Werror=global-constructors
    -Wno-unused-parameter -I${CMAKE_SOURCE_DIR})
option(VARNOLT_DEBUG_CHANNEL "Send DEBUG traces of the images to the debug port" OFF)
if(VARNOLT_DEBUG_CHANNEL)
  list(APPEND EFI_COMPILE_FLAGS -DVARNOLT_DEBUG_CHANNEL)
endif()

# add_efi_image(<Name> ENTRY <symbol> SOURCES <files...> [SUBSYSTEM <s>] [DEFINES <m...>] [FLAGS <f...>])
function(add_efi_image NAME)
  cmake_parse_arguments(ARG "" "ENTRY;SUBSYSTEM" "SOURCES;DEFINES;FLAGS" ${ARGN})
  if(NOT ARG_SUBSYSTEM)
    set(ARG_SUBSYSTEM efi_application)
  endif()
  set(objects)
  set(defines)
  foreach(define ${ARG_DEFINES})
    list(APPEND defines -D${define})
  endforeach()
  foreach(source ${ARG_SOURCES})
    get_filename_component(abs ${source} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(REPLACE "/" "_" stem ${rel})
    set(obj ${EFI_OUTPUT_DIR}/obj/${NAME}/${stem}.obj)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${EFI_CLANG} ${EFI_COMPILE_FLAGS} ${ARG_FLAGS} ${defines} -MD -MF ${obj}.d -c ${abs} -o ${obj}
      DEPENDS ${abs}
      DEPFILE ${obj}.d
      COMMENT "EFI compile ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(image ${EFI_OUTPUT_DIR}/${NAME}.efi)
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${EFI_LLD_LINK} -subsystem:${ARG_SUBSYSTEM} -entry:${ARG_ENTRY} -nodefaultlib -machine:x64
            -out:${image} ${objects}
    DEPENDS ${objects}
    COMMENT "EFI link ${NAME}.efi"
    VERBATIM)
  add_custom_target(${NAME}_efi ALL DEPENDS ${image})
  set_property(GLOBAL APPEND PROPERTY EFI_IMAGE_TARGETS ${NAME}_efi)
endfunction()
