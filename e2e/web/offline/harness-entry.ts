// What the offline tests load into a page: the client's offline data layer, the encryption of
// private fields and a request function of the web client (cookie session), under one global
// name.

import { createApiRequest } from "../../../client/src/lib/api/api-request";
import * as offline from "../../../client/src/offline/index";
import { decryptTodoLists } from "../../../client/src/offline/encryption/decrypt-records";
import { forgetDerivedKeys } from "../../../client/src/offline/encryption/derived-keys";
import { decryptField, encryptField } from "../../../client/src/offline/encryption/fernet";

const request = createApiRequest({
  apiBaseUrl: `${window.location.origin}/app/api`,
  desktop: false,
  pageOrigin: window.location.origin,
  transport: (url, init) => window.fetch(url, init),
  token: { read: () => null, store: () => undefined, clear: () => undefined },
  language: () => "en",
  diagnostic: () => "e2e",
});

offline.setSyncRequest(request);

const encryption = { decryptField, decryptTodoLists, encryptField, forgetDerivedKeys };

Object.assign(window, { quorvelOffline: { ...offline, ...encryption, request } });
