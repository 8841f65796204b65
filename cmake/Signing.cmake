# Secure Boot signatures made by the build: with VARNOLT_SIGNING_KEY and VARNOLT_SIGNING_CERT
# (PEM files; the key without a pass phrase, since nothing can ask for one during a build) the
# shipped images are signed with Debian's sbsign into efi/signed/ after every link.
# scripts/sign does the same by hand and can prompt for a pass phrase.
set(VARNOLT_SIGNING_KEY "" CACHE FILEPATH "PEM private key to sign the UEFI images with")
set(VARNOLT_SIGNING_CERT "" CACHE FILEPATH "PEM certificate of VARNOLT_SIGNING_KEY")

function(add_signed_images)
  if(NOT VARNOLT_SIGNING_KEY AND NOT VARNOLT_SIGNING_CERT)
    return()
  endif()
  if(NOT EXISTS "${VARNOLT_SIGNING_KEY}" OR NOT EXISTS "${VARNOLT_SIGNING_CERT}")
    message(FATAL_ERROR "VARNOLT_SIGNING_KEY and VARNOLT_SIGNING_CERT must both name existing files")
  endif()
  find_program(SBSIGN sbsign REQUIRED)
  find_program(SBVERIFY sbverify REQUIRED)
  set(signed)
  foreach(name ${ARGN})
    set(out ${EFI_OUTPUT_DIR}/signed/${name}.efi)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${EFI_OUTPUT_DIR}/signed
      COMMAND ${SBSIGN} --key ${VARNOLT_SIGNING_KEY} --cert ${VARNOLT_SIGNING_CERT} --output ${out}
              ${EFI_OUTPUT_DIR}/${name}.efi
      COMMAND ${SBVERIFY} --cert ${VARNOLT_SIGNING_CERT} ${out}
      DEPENDS ${name}_efi ${EFI_OUTPUT_DIR}/${name}.efi ${VARNOLT_SIGNING_KEY} ${VARNOLT_SIGNING_CERT}
      COMMENT "Sign ${name}.efi"
      VERBATIM)
    list(APPEND signed ${out})
  endforeach()
  add_custom_target(signed_images ALL DEPENDS ${signed})
endfunction()
