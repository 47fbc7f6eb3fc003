#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "track/share_link.h"

namespace crestova::cli {

int runShareDecode(const std::string& fragment, std::ostream& out, std::ostream& err) {
  const ShareLinkResult result = decodeShareLink(fragment);
  if (!result.text) {
    err << "crestova-cli: share-decode: " << describeShareLinkError(result.error) << '\n';
    return kExitFailure;
  }
  // The text exactly as carried, so it can be saved and read again.
  out << *result.text;
  return finishOutput(kExitOk, out, err);
}

}  // namespace crestova::cli
