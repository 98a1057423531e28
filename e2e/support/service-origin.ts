// Where the suite's stand-in service listens: fixed, because the desktop build has it compiled in.

export const SERVICE_PORT = 19010;
export const SERVICE_ORIGIN = `http://127.0.0.1:${SERVICE_PORT}`;
export const SERVICE_API = `${SERVICE_ORIGIN}/app/api`;
