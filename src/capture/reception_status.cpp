/*
 * Builds the status texts, for example ReceivingText("localhost", 8001, 12) gives "receiving from
 * localhost:8001, 12 frames".
 */
#include "capture/reception_status.h"

namespace quorvane {
namespace {

std::string Address(const std::string& host, int port) { return host + ":" + std::to_string(port); }

}  // namespace

std::string ConnectingText(const std::string& host, int port) {
  return "connecting to " + Address(host, port);
}

std::string ReceivingText(const std::string& host, int port, long long frames) {
  return "receiving from " + Address(host, port) + ", " + std::to_string(frames) + " frames";
}

// ConnectionLostText(5) gives "connection lost, retrying in 5 s".
std::string ConnectionLostText(int retrySeconds) {
  return "connection lost, retrying in " + std::to_string(retrySeconds) + " s";
}

}  // namespace quorvane
