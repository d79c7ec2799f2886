#pragma once

#include "service/web_service.h"
#include "sessions/session_context.h"

namespace vela {

// The online counterpart of the read session, for a scanner the connection
// poll has just recognised on port `port` while the web service answers. It
// reads the scanner's identity and scanned chips, repairs what a failed
// earlier session left undone, brings the scanner's lost-animal list up to
// date with the web service (from the local cache file, or from the scanner
// itself when the cache is missing or older), registers the owner and
// uploads the scans, refreshes the organisation texts and the time stamp in
// the scanner, lists the chips, saves the cache, clears the scanned chips
// and puts the scanner to sleep or into keyboard mode.
//
// The first failed scanner step ends the session with the "USB Fail" box and
// a recovery marker for the next sync session; any other error with a
// "Software Error" box. The session port is closed afterwards in every case.
// Port numbers above 254 name no port: nothing happens.
void SyncSession(const SessionContext& context, WebService& service, int port);

}  // namespace vela
