# The release that packaging/changelog's latest entry describes: its version
# must be the project's, and its date and maintainer become the man pages',
# the metainfo's and the Debian package's.
#
#   include(release.cmake)   # sets ORBITWEAVE_RELEASE_DATE (YYYY-MM-DD), ORBITWEAVE_MAINTAINER

file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/changelog changelog_lines)
list(GET changelog_lines 0 changelog_heading)
if(NOT changelog_heading MATCHES "^orbitweave \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog: the first line is no entry heading: ${changelog_heading}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the latest entry is for ${CMAKE_MATCH_1}, "
                      "the project is ${PROJECT_VERSION}; add an entry for the new version")
endif()

# The first trailer line belongs to the latest entry.
set(changelog_trailer "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- ")
    set(changelog_trailer "${line}")
    break()
  endif()
endforeach()
if(NOT changelog_trailer MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: the latest entry has no trailer line")
endif()
set(ORBITWEAVE_MAINTAINER "${CMAKE_MATCH_1}")
set(release_day "${CMAKE_MATCH_2}")
set(release_year "${CMAKE_MATCH_4}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_3}" release_month)
if(release_month LESS 0)
  message(FATAL_ERROR "packaging/changelog: no month in '${changelog_trailer}'")
endif()
math(EXPR release_month "${release_month} + 1")
foreach(part release_month release_day)
  string(LENGTH "${${part}}" length)
  if(length EQUAL 1)
    set(${part} "0${${part}}")
  endif()
endforeach()
set(ORBITWEAVE_RELEASE_DATE "${release_year}-${release_month}-${release_day}")
