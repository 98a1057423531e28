// A full-window, click-through WebGL 2 canvas that draws a burst of particles wherever a
// "todo-explosion" event points. Without WebGL 2 it does nothing.

import { useEffect, useRef } from "react";
import { BurstScheduler, MAX_BURSTS } from "./bursts";
import { createBurstRenderer, type BurstRenderer } from "./renderer";

export const CELEBRATION_EVENT = "todo-explosion";

/** Raises a celebration at a point of the viewport. */
export function celebrate(x: number, y: number): void {
  document.dispatchEvent(new CustomEvent(CELEBRATION_EVENT, { detail: { x, y } }));
}

export function CelebrationLayer() {
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    // The WebGL context and its shaders are made at the first burst, not at start: making them
    // costs the first paint of the home screen tens of milliseconds, a burst a frame at most.
    let layer: { renderer: BurstRenderer; scheduler: BurstScheduler } | null | undefined;
    let frame = 0;

    const resize = () => {
      const ratio = window.devicePixelRatio || 1;
      canvas.width = Math.round(window.innerWidth * ratio);
      canvas.height = Math.round(window.innerHeight * ratio);
    };
    const setUp = () => {
      if (layer !== undefined) return layer;
      const gl = canvas.getContext("webgl2", { premultipliedAlpha: false, alpha: true });
      const renderer = gl ? createBurstRenderer(gl) : null;
      layer = renderer ? { renderer, scheduler: new BurstScheduler() } : null;
      if (layer) {
        resize();
        window.addEventListener("resize", resize);
      }
      return layer;
    };
    const draw = () => {
      if (!layer) return;
      const now = performance.now();
      const bursts = layer.scheduler.drawable(now);
      layer.renderer.draw(bursts, now, window.innerHeight, canvas.width, canvas.height);
      frame = bursts.length > 0 ? requestAnimationFrame(draw) : 0;
    };
    const onBurst = (event: Event) => {
      const detail = (event as CustomEvent<{ x?: unknown; y?: unknown }>).detail;
      if (typeof detail?.x !== "number" || typeof detail.y !== "number") return;
      const ready = setUp();
      if (!ready) return; // without WebGL 2 there is nothing to draw with
      ready.scheduler.add(detail.x, detail.y, window.innerHeight, performance.now());
      if (!frame) frame = requestAnimationFrame(draw);
    };

    document.addEventListener(CELEBRATION_EVENT, onBurst);
    return () => {
      window.removeEventListener("resize", resize);
      document.removeEventListener(CELEBRATION_EVENT, onBurst);
      if (frame) cancelAnimationFrame(frame);
      layer?.renderer.dispose();
    };
  }, []);

  return (
    <canvas
      ref={canvasRef}
      className="celebration-layer"
      aria-hidden="true"
      data-max-bursts={MAX_BURSTS}
    />
  );
}
