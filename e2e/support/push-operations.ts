// The sync push's create operation, as another device of the user would send it: how the tests
// and benches put records on the service without a screen.

import { randomUUID } from "node:crypto";

export function createOperation(patch: Record<string, unknown>, entityType = "todo") {
  return {
    operation_id: randomUUID(),
    entity_type: entityType,
    operation: "create",
    entity_client_id: randomUUID(),
    server_id: null,
    base_revision: null,
    base_snapshot: null,
    patch,
  };
}
