# Writes every *.json of DIR into a C++ file as raw string literals:
#   const std::pair<const char*, const char*> kEmbeddedDictionaries[]; kEmbeddedDictionaryCount
file(GLOB files "${DIR}/*.json")
list(SORT files)
set(body "// Generated at build time. Do not edit.\n#include <cstddef>\n#include <utility>\nnamespace crestova::i18n {\nextern const std::pair<const char*, const char*> kEmbeddedDictionaries[];\nextern const std::size_t kEmbeddedDictionaryCount;\nconst std::pair<const char*, const char*> kEmbeddedDictionaries[] = {\n")
set(count 0)
foreach(f ${files})
  get_filename_component(name "${f}" NAME_WE)
  file(READ "${f}" content)
  string(APPEND body "  {\"${name}\", R\"__crestova__(${content})__crestova__\"},\n")
  math(EXPR count "${count}+1")
endforeach()
string(APPEND body "};\nconst std::size_t kEmbeddedDictionaryCount = ${count};\n}\n")
file(WRITE "${OUT}" "${body}")
