# Writes the offline worker for the built site: the list of the game's files with the SHA-256 of
# each, and a version made of them all, so that any changed file makes a new worker that replaces
# the kept copy. Run as cmake -DSITE=... -DTEMPLATE=... -DFILES=a,b,c -P StampWorker.cmake.
set(entries "")
set(all "")
string(REPLACE "," ";" FILES "${FILES}")
foreach(name IN LISTS FILES)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND entries "\n    \"${name}\": \"${hash}\",")
  string(APPEND all "${hash}")
endforeach()
string(REGEX REPLACE ",$" "" entries "${entries}")
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 version)
set(DIRTLINE_BUILD "{\n  \"version\": \"${version}\",\n  \"files\": {${entries}\n  }\n}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
