// The managed state that serialises every access to the signing identity: its file and its item
// in the credential store. The mutex guards no data; `credentials` is where private keys live
// (the system's credential store unless a test hands another one in).
#pragma once

#include <memory>

#include "core/mutex.h"
#include "evidence/credential_store.h"

namespace veska::evidence {

struct KeyAccess {
  KeyAccess() : credentials(make_secret_service_store()) {}
  explicit KeyAccess(std::shared_ptr<CredentialStore> store) : credentials(std::move(store)) {}

  core::Mutex<> mutex;
  std::shared_ptr<CredentialStore> credentials;
};

}  // namespace veska::evidence
