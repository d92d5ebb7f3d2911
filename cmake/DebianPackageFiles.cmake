# Run by CPack on the staged files of the Debian package before it packs them, after
# CompressManPages.cmake: the programs stripped as Debian strips them, the Debian changelog
# and lintian's overrides, and the Depends on the libraries the programs link, from
# dpkg-shlibdeps. A package without that Depends installs a program that cannot start, so
# without the tool packaging stops here.
cmake_policy(VERSION 3.20)
find_program(ZEMPLO_SHLIBDEPS dpkg-shlibdeps)
if(NOT ZEMPLO_SHLIBDEPS)
  message(FATAL_ERROR "zemplo: cannot make the Debian package: dpkg-shlibdeps is missing, and without it the "
                      "package would not depend on the libraries its programs need. Install it: "
                      "apt-get install dpkg-dev")
endif()

file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
list(FILTER programs INCLUDE REGEX "/usr/bin/[^/]+$")
if(NOT programs)
  message(FATAL_ERROR "zemplo: no programs staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
list(GET programs 0 first)
get_filename_component(usr "${first}" DIRECTORY)
get_filename_component(usr "${usr}" DIRECTORY)
set(staged "${usr}/..")
file(GLOB modules "${usr}/lib/zemplo/*.so")

# Debian's strip: no .comment or .note sections, and a module keeps only the symbols it exports.
foreach(file IN LISTS programs modules)
  set(options --remove-section=.comment --remove-section=.note)
  if(file IN_LIST modules)
    list(APPEND options --strip-unneeded)
  endif()
  execute_process(COMMAND "${CPACK_ZEMPLO_STRIP}" ${options} "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "zemplo: cannot strip ${file}")
  endif()
endforeach()

set(doc "${usr}/share/doc/zemplo")
file(MAKE_DIRECTORY "${doc}" "${usr}/share/lintian/overrides")
configure_file("${CPACK_ZEMPLO_CHANGELOG}" "${doc}/changelog.Debian" COPYONLY)
execute_process(COMMAND gzip -9nf "${doc}/changelog.Debian" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zemplo: cannot compress ${doc}/changelog.Debian")
endif()
configure_file("${CPACK_ZEMPLO_LINTIAN_OVERRIDES}" "${usr}/share/lintian/overrides/zemplo" COPYONLY)

# dpkg-shlibdeps reads debian/control of the folder it runs in.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/debian")
file(TOUCH "${work}/debian/control")
execute_process(COMMAND "${ZEMPLO_SHLIBDEPS}" -O ${programs} ${modules}
                WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE found ERROR_VARIABLE errors RESULT_VARIABLE failed)
file(REMOVE_RECURSE "${work}")
if(failed OR NOT found MATCHES "shlibs:Depends=")
  message(FATAL_ERROR "zemplo: dpkg-shlibdeps failed: ${errors}")
endif()
string(REGEX REPLACE "^.*shlibs:Depends=" "" found "${found}")
string(STRIP "${found}" found)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
