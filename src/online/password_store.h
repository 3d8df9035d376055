#pragma once
// Where the on-line client keeps the password the player asked it to remember, never in
// Client.ini:
// - the desktop's secret store (the Secret Service, through libsecret) when a session bus is
//   named in the environment and a store there answers; the item is labelled
//   "Velthar on-line password" and carries the customer id;
// - otherwise the file "online-password" in $XDG_CONFIG_HOME/Velthar (~/.config/Velthar when
//   the variable is unset), made readable and writable by the user alone (mode 0600) and
//   written through a temporary file of the same mode, then renamed.
// A password is kept with its customer id and given back only for that id. Main thread only.

#include <optional>
#include <string>

namespace VykOnline::PasswordStore {

// Keeps the password of the customer (replacing what was kept); false when no store took it.
bool save(const std::string& customerId, const std::string& password);
// The password kept for the customer, if any.
std::optional<std::string> load(const std::string& customerId);
// Removes a kept password from both stores.
void forget();
// The fallback file's path.
std::string filePath();

} // namespace VykOnline::PasswordStore
