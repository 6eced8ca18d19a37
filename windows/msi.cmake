# Builds the Windows Installer package from lumiko.wxs; run by the `msi`
# target of windows/CMakeLists.txt:
#   cmake -DWIXL=... -DMSIBUILD=... -DMSIINFO=... -DWXS=lumiko.wxs -DVERSION=1.0.0
#         -DPRODUCT_CODE=... -DPROGRAM=lumiko.exe -DLICENCE=LICENSE -DICON=lumiko.ico
#         -DOUTPUT=lumiko-1.0.0-windows-x64.msi -P msi.cmake
#
# wixl (msitools 0.101) leaves three things to do by hand:
# - it writes the tables' texts in the code page of a Windows locale that
#   libgsf takes from WINDOWS_LANGUAGE, else from the C locale: Western
#   (1252), which has no ą, ę, ł, ś, ź, ż, and wixl crashes on them. With
#   pl_PL they are written in Central European (1250), but the database is
#   still marked neutral: msibuild marks it 1250, for Windows to read them so;
# - it calls every package English (1033) in its summary; msibuild names
#   Polish (1045) there;
# - it finds files only by paths relative to the folder it runs in.
cmake_minimum_required(VERSION 3.25)

foreach(name IN ITEMS WIXL MSIBUILD MSIINFO WXS VERSION PRODUCT_CODE PROGRAM LICENCE ICON OUTPUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "msi.cmake: ${name} is not set")
    endif()
endforeach()

get_filename_component(work_dir "${OUTPUT}" DIRECTORY)
set(sources)
foreach(pair IN ITEMS Program:PROGRAM Licence:LICENCE Icon:ICON)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 variable)
    list(GET pair 1 name)
    file(RELATIVE_PATH relative "${work_dir}" "${${name}}")
    list(APPEND sources -D "${variable}=${relative}")
endforeach()

set(polish ${CMAKE_COMMAND} -E env WINDOWS_LANGUAGE=pl_PL)
file(REMOVE "${OUTPUT}")
execute_process(
    COMMAND ${polish} "${WIXL}" --arch x64 -D "Version=${VERSION}" -D "ProductCode=${PRODUCT_CODE}" ${sources}
            -o "${OUTPUT}" "${WXS}"
    WORKING_DIRECTORY "${work_dir}"
    RESULT_VARIABLE failed)
if(failed OR NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "wixl did not build ${OUTPUT} (${failed})")
endif()

# The summary is written anew as a whole: the package code wixl drew is kept.
execute_process(COMMAND "${MSIINFO}" suminfo "${OUTPUT}" OUTPUT_VARIABLE summary RESULT_VARIABLE failed)
string(REGEX MATCH "Subject: ([^\n]*)" subject "${summary}")
set(subject "${CMAKE_MATCH_1}")
string(REGEX MATCH "Author: ([^\n]*)" author "${summary}")
set(author "${CMAKE_MATCH_1}")
string(REGEX MATCH "Revision number \\(UUID\\): ({[0-9A-F-]+})" found "${summary}")
if(failed OR NOT found)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "msiinfo cannot read the summary of ${OUTPUT}")
endif()
set(package_code "${CMAKE_MATCH_1}")

get_filename_component(output_name "${OUTPUT}" NAME)
set(codepage_table "${work_dir}/${output_name}.codepage/_ForceCodepage.idt")
file(WRITE "${codepage_table}" "\r\n\r\n1250\t_ForceCodepage\r\n")
execute_process(
    COMMAND ${polish} "${MSIBUILD}" "${OUTPUT}" -s "${subject}" "${author}" "x64;1045" "${package_code}"
    RESULT_VARIABLE failed)
if(NOT failed)
    execute_process(COMMAND ${polish} "${MSIBUILD}" "${OUTPUT}" -i "${codepage_table}" RESULT_VARIABLE failed)
endif()
file(REMOVE_RECURSE "${work_dir}/${output_name}.codepage")
if(failed)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "msibuild could not mark ${OUTPUT} as Polish (${failed})")
endif()
