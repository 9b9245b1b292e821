#include "net/active_http_client.h"

namespace corvane {

void ActiveHttpClient::Set(std::shared_ptr<HttpClient> client) {
    std::lock_guard lock(mutex_);
    client_ = std::move(client);
}

void ActiveHttpClient::Clear() {
    std::shared_ptr<HttpClient> released;
    {
        std::lock_guard lock(mutex_);
        released = std::move(client_);
    }
    // `released` may be the last reference: the client goes away outside the lock.
}

bool ActiveHttpClient::Disconnect() {
    std::lock_guard lock(mutex_);
    if (!client_) {
        return false;
    }
    client_->Disconnect();
    return true;
}

std::shared_ptr<HttpClient> ActiveHttpClient::Get() const {
    std::lock_guard lock(mutex_);
    return client_;
}

}  // namespace corvane
