// A full-window, click-through WebGL 2 canvas that draws a burst of particles wherever a
// "todo-explosion" event points. Without WebGL 2 it does nothing.

import { useEffect, useRef } from "react";
import { BurstScheduler, MAX_BURSTS } from "./bursts";
import { createBurstRenderer } from "./renderer";

export const CELEBRATION_EVENT = "todo-explosion";

/** Raises a celebration at a point of the viewport. */
export function celebrate(x: number, y: number): void {
  document.dispatchEvent(new CustomEvent(CELEBRATION_EVENT, { detail: { x, y } }));
}

export function CelebrationLayer() {
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const canvas = canvasRef.current;
    const gl = canvas?.getContext("webgl2", { premultipliedAlpha: false, alpha: true });
    if (!canvas || !gl) return;
    const renderer = createBurstRenderer(gl);
    if (!renderer) return;
    const scheduler = new BurstScheduler();
    let frame = 0;

    const resize = () => {
      const ratio = window.devicePixelRatio || 1;
      canvas.width = Math.round(window.innerWidth * ratio);
      canvas.height = Math.round(window.innerHeight * ratio);
    };
    const draw = () => {
      const now = performance.now();
      const bursts = scheduler.drawable(now);
      renderer.draw(bursts, now, window.innerHeight, canvas.width, canvas.height);
      frame = bursts.length > 0 ? requestAnimationFrame(draw) : 0;
    };
    const onBurst = (event: Event) => {
      const detail = (event as CustomEvent<{ x?: unknown; y?: unknown }>).detail;
      if (typeof detail?.x !== "number" || typeof detail.y !== "number") return;
      scheduler.add(detail.x, detail.y, window.innerHeight, performance.now());
      if (!frame) frame = requestAnimationFrame(draw);
    };

    resize();
    window.addEventListener("resize", resize);
    document.addEventListener(CELEBRATION_EVENT, onBurst);
    return () => {
      window.removeEventListener("resize", resize);
      document.removeEventListener(CELEBRATION_EVENT, onBurst);
      if (frame) cancelAnimationFrame(frame);
      renderer.dispose();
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
