#pragma once
// Shared by the library's sources only.
#include <string>

namespace Engine::AnimDetail {
// True the first time a key is seen since the last reset: one warning per cause.
bool FirstTime(const std::string& key);
void ForgetWarnings();
}  // namespace Engine::AnimDetail
