// The fixture server helper lives with the platform tests; the map tests use the same one.
#include "platform/fixture_server_support.cpp"  // NOLINT(bugprone-suspicious-include)
