// The service worker serves the web client offline. Inside the shell the client comes from the
// executable, so any worker or cache left by an earlier web visit is removed instead.

export interface ServiceWorkerHost {
  serviceWorker?: Pick<ServiceWorkerContainer, "register" | "getRegistrations"> & {
    controller?: ServiceWorker | null;
    addEventListener?: ServiceWorkerContainer["addEventListener"];
  };
  caches?: Pick<CacheStorage, "keys" | "delete">;
}

export async function removeServiceWorkersAndCaches(host: ServiceWorkerHost): Promise<void> {
  const jobs: Promise<unknown>[] = [];
  if (host.serviceWorker) {
    jobs.push(
      host.serviceWorker
        .getRegistrations()
        .then((registrations) =>
          Promise.allSettled(registrations.map((registration) => registration.unregister())),
        ),
    );
  }
  if (host.caches) {
    const caches = host.caches;
    jobs.push(
      caches.keys().then((names) => Promise.allSettled(names.map((name) => caches.delete(name)))),
    );
  }
  await Promise.allSettled(jobs);
}

/** Registers the worker under the base path; a page that was already controlled reloads once a new
 * worker takes over, so it never runs against files of two versions. */
export async function registerServiceWorker(
  host: ServiceWorkerHost,
  basePath: string,
  reload: () => void,
): Promise<void> {
  const container = host.serviceWorker;
  if (!container) return;
  if (container.controller && container.addEventListener) {
    let reloaded = false;
    container.addEventListener("controllerchange", () => {
      if (reloaded) return;
      reloaded = true;
      reload();
    });
  }
  try {
    await container.register(`${basePath}sw.js`, { scope: basePath });
  } catch {
    // Without a worker the client still works online.
  }
}

export function applyServiceWorkerPolicy(
  desktop: boolean,
  basePath: string,
  host: ServiceWorkerHost,
  reload: () => void,
): Promise<void> {
  return desktop
    ? removeServiceWorkersAndCaches(host)
    : registerServiceWorker(host, basePath, reload);
}
