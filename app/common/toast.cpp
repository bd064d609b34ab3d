/*
 * Passes a message to the live toast host, or drops it when there is none.
 */
#include "common/toast.h"

#include "common/toast_host.h"

namespace kestrel {

void showToast(const QString &message) {
  if (ToastHost *host = ToastHost::current()) host->show(message);
}

}  // namespace kestrel
