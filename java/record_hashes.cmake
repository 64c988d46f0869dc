# cmake -DSTAGING=<jar staging dir> -P record_hashes.cmake
# Writes natives/SHA256SUMS: each native's SHA-256 and its entry name, in
# sha256sum's format and in a fixed order, so that the loader can refuse a copy
# that is not the one built and two builds of one commit stay byte-identical.
file(GLOB_RECURSE natives RELATIVE "${STAGING}" "${STAGING}/natives/*")
list(REMOVE_ITEM natives "natives/SHA256SUMS")
list(SORT natives)
set(sums "")
foreach(native IN LISTS natives)
    file(SHA256 "${STAGING}/${native}" hash)
    string(APPEND sums "${hash}  ${native}\n")
endforeach()
file(WRITE "${STAGING}/natives/SHA256SUMS" "${sums}")
