# cmake -DSTAGING=<jar staging dir> -DSCRATCH=<scratch dir> -P record_hashes.cmake
# Writes natives/SHA256SUMS: each native's SHA-256 and its entry name, in
# sha256sum's format, which names the folder a copy is kept in; and
# natives/CRC32SUMS: each native's CRC-32 (zip's and gzip's) in the same format,
# which a new copy is checked against as it is written (the JVM computes it in
# native code, where a cold JVM takes tens of milliseconds over a SHA-256).
# Both in a fixed order, so that two builds of one commit stay byte-identical.
file(GLOB_RECURSE natives RELATIVE "${STAGING}" "${STAGING}/natives/*")
list(REMOVE_ITEM natives "natives/SHA256SUMS" "natives/CRC32SUMS")
list(SORT natives)
set(sums "")
set(crcs "")
foreach(native IN LISTS natives)
    file(SHA256 "${STAGING}/${native}" hash)
    string(APPEND sums "${hash}  ${native}\n")
    # A gzip stream ends in the CRC-32 of what it holds, least significant byte first.
    set(packed "${SCRATCH}/native.gz")
    file(ARCHIVE_CREATE OUTPUT "${packed}" PATHS "${STAGING}/${native}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 1)
    file(SIZE "${packed}" size)
    math(EXPR trailer "${size} - 8")
    file(READ "${packed}" crc OFFSET ${trailer} LIMIT 4 HEX)
    file(REMOVE "${packed}")
    string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" crc "${crc}")
    string(APPEND crcs "${crc}  ${native}\n")
endforeach()
file(WRITE "${STAGING}/natives/SHA256SUMS" "${sums}")
file(WRITE "${STAGING}/natives/CRC32SUMS" "${crcs}")
