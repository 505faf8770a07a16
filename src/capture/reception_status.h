#pragma once

#include <string>

namespace quorvane {

// The state of a reception from a TNC, in the words the window's status line and the
// command-line decoder use.
std::string ConnectingText(const std::string& host, int port);
std::string ReceivingText(const std::string& host, int port, long long frames);
std::string ConnectionLostText(int retrySeconds);

}  // namespace quorvane
