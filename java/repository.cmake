# cmake -DREPOSITORY=<dir> -DGROUP=<group> -DARTIFACT=<artifact> -DVERSION=<version>
#       -DLAST_UPDATED=<yyyyMMddHHmmss> -DPOM=<file> -DFILES=<classifier>=<jar>,... -P repository.cmake
# Lays the jars out as a Maven repository serves them: under <group as
# folders>/<artifact>/<version>/, the POM and each jar as
# <artifact>-<version>[-<classifier>].<ext> (an empty classifier is the main
# jar), each with the .md5, .sha1, .sha256 and .sha512 files beside it that
# Maven writes when it deploys (the bare hex digest, no newline), and the
# artifact's maven-metadata.xml listing the version. Whatever was there before
# goes first, so a classifier dropped from the build does not linger. The only
# time written is LAST_UPDATED (the commit's), so one commit gives the same
# bytes.
foreach(required REPOSITORY GROUP ARTIFACT VERSION LAST_UPDATED POM FILES)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "repository.cmake needs -D${required}=...")
    endif()
endforeach()

string(REPLACE "." "/" group_path "${GROUP}")
set(artifact_dir "${REPOSITORY}/${group_path}/${ARTIFACT}")
set(version_dir "${artifact_dir}/${VERSION}")
file(REMOVE_RECURSE "${artifact_dir}")
file(MAKE_DIRECTORY "${version_dir}")

# serve(<file>): the checksum files of a file in the repository.
function(serve file)
    foreach(algorithm IN ITEMS MD5 SHA1 SHA256 SHA512)
        file(${algorithm} "${file}" digest)
        string(TOLOWER "${algorithm}" extension)
        file(WRITE "${file}.${extension}" "${digest}")
    endforeach()
endfunction()

file(COPY_FILE "${POM}" "${version_dir}/${ARTIFACT}-${VERSION}.pom")
serve("${version_dir}/${ARTIFACT}-${VERSION}.pom")

string(REPLACE "," ";" files "${FILES}")
foreach(pair IN LISTS files)
    if(NOT pair MATCHES "^([^=]*)=(.+)$")
        message(FATAL_ERROR "repository.cmake: ${pair} is not <classifier>=<jar>")
    endif()
    set(name "${ARTIFACT}-${VERSION}")
    if(CMAKE_MATCH_1)
        string(APPEND name "-${CMAKE_MATCH_1}")
    endif()
    file(COPY_FILE "${CMAKE_MATCH_2}" "${version_dir}/${name}.jar")
    serve("${version_dir}/${name}.jar")
endforeach()

file(WRITE "${artifact_dir}/maven-metadata.xml" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<metadata>
  <groupId>${GROUP}</groupId>
  <artifactId>${ARTIFACT}</artifactId>
  <versioning>
    <latest>${VERSION}</latest>
    <release>${VERSION}</release>
    <versions>
      <version>${VERSION}</version>
    </versions>
    <lastUpdated>${LAST_UPDATED}</lastUpdated>
  </versioning>
</metadata>
")
serve("${artifact_dir}/maven-metadata.xml")
