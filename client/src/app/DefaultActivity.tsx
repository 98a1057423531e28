// The frame's own activity registration (priority 0). Its list of done tasks, shared tasks and
// log entries comes with the task lists; until then it offers no content.

import { useContext, useState } from "react";
import { ActivityRegistryContext, useActivityRegistration } from "./activity-registry";

export function DefaultActivity() {
  const registry = useContext(ActivityRegistryContext);
  const [id] = useState(() => registry?.nextId() ?? 0);
  useActivityRegistration({ content: null, count: 0, priority: 0 }, id);
  return null;
}
