#pragma once

#include <memory>
#include <mutex>

#include "net/http_client.h"

namespace corvane {

// The client of the running worker, shared with the user-interface thread so that a close
// handler can end the request in progress. Both sides go through the mutex: once Clear()
// has returned no Disconnect() is running on the client or can reach it, so the worker
// may release it.
class ActiveHttpClient {
  public:
    void Set(std::shared_ptr<HttpClient> client);
    void Clear();
    // Disconnects the client when there is one; false when there is none.
    bool Disconnect();
    std::shared_ptr<HttpClient> Get() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<HttpClient> client_;
};

// Makes a client the active one for the lifetime of a worker's scope.
class ActiveHttpClientScope {
  public:
    ActiveHttpClientScope(ActiveHttpClient& active, std::shared_ptr<HttpClient> client)
        : active_(active) {
        active_.Set(std::move(client));
    }
    ~ActiveHttpClientScope() { active_.Clear(); }
    ActiveHttpClientScope(const ActiveHttpClientScope&) = delete;
    ActiveHttpClientScope& operator=(const ActiveHttpClientScope&) = delete;

  private:
    ActiveHttpClient& active_;
};

}  // namespace corvane
