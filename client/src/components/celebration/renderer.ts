// Draws up to eight bursts of 25 particles in one full-screen pass.

import { MAX_BURSTS, PARTICLES, type Burst } from "./bursts";

const VERTEX = `#version 300 es
in vec2 a_position;
void main() { gl_Position = vec4(a_position, 0.0, 1.0); }`;

const FRAGMENT = `#version 300 es
precision highp float;
uniform vec4 u_bursts[${MAX_BURSTS}]; // x, y (pixels from bottom-left), t (0..1), burst index
uniform int u_count;
uniform vec2 u_viewport;
out vec4 outColor;
float r(float a, float b) { return fract(sin(a * 12.9898 + b * 78.233) * 43758.5453123); }
void main() {
  vec2 frag = gl_FragCoord.xy / u_viewport.y;
  vec3 color = vec3(0.0);
  float alpha = 0.0;
  for (int e = 0; e < ${MAX_BURSTS}; e++) {
    if (e >= u_count) break;
    vec4 b = u_bursts[e];
    float t = b.z;
    float seed = 100.0 * b.w;
    vec2 origin = b.xy / u_viewport.y;
    for (int i = 0; i < ${PARTICLES}; i++) {
      float fi = float(i);
      float angle = r(fi, seed) * 6.28;
      float speed = 0.18 * (0.7 + 0.6 * r(fi, seed + 1.0));
      vec2 velocity = vec2(cos(angle), sin(angle)) * speed;
      vec2 p = origin + velocity * t * 0.7 - vec2(0.0, 0.25 * t * t);
      float radius = 0.02 * (1.0 - t / 2.0);
      float d = distance(frag, p);
      float a = (1.0 - smoothstep(radius * 0.6, radius, d)) * (1.0 - t);
      vec3 c = mix(vec3(1.0, 0.3, 0.1), vec3(1.0, 0.8, 0.3), r(fi, seed + 2.0));
      color += c * a;
      alpha += a;
    }
  }
  outColor = vec4(color, min(alpha, 1.0));
}`;

function compile(gl: WebGL2RenderingContext, type: number, source: string): WebGLShader | null {
  const shader = gl.createShader(type);
  if (!shader) return null;
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  return gl.getShaderParameter(shader, gl.COMPILE_STATUS) ? shader : null;
}

export type BurstRenderer = NonNullable<ReturnType<typeof createBurstRenderer>>;

export function createBurstRenderer(gl: WebGL2RenderingContext) {
  const vertex = compile(gl, gl.VERTEX_SHADER, VERTEX);
  const fragment = compile(gl, gl.FRAGMENT_SHADER, FRAGMENT);
  const program = gl.createProgram();
  if (!vertex || !fragment || !program) return null;
  gl.attachShader(program, vertex);
  gl.attachShader(program, fragment);
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const position = gl.getAttribLocation(program, "a_position");
  const burstsAt = gl.getUniformLocation(program, "u_bursts");
  const countAt = gl.getUniformLocation(program, "u_count");
  const viewportAt = gl.getUniformLocation(program, "u_viewport");
  const data = new Float32Array(MAX_BURSTS * 4);

  return {
    draw(bursts: Burst[], now: number, cssHeight: number, w: number, h: number) {
      gl.viewport(0, 0, w, h);
      gl.clearColor(0, 0, 0, 0);
      gl.clear(gl.COLOR_BUFFER_BIT);
      if (bursts.length === 0) return;
      const scale = h / cssHeight;
      data.fill(0);
      bursts.forEach((b, i) => {
        data.set(
          [b.x * scale, b.y * scale, Math.min(1, (now - b.startedAt) / 1000), b.index],
          i * 4,
        );
      });
      gl.useProgram(program);
      gl.enable(gl.BLEND);
      gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.enableVertexAttribArray(position);
      gl.vertexAttribPointer(position, 2, gl.FLOAT, false, 0, 0);
      gl.uniform4fv(burstsAt, data);
      gl.uniform1i(countAt, bursts.length);
      gl.uniform2f(viewportAt, w, h);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
    dispose() {
      gl.deleteBuffer(buffer);
      gl.deleteProgram(program);
      gl.deleteShader(vertex);
      gl.deleteShader(fragment);
    },
  };
}
