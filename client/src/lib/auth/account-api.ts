// The account requests of the sign-in, registration and password pages. The pages call these,
// never the transport.

import { apiRequest, type ApiRequest } from "../api";

export interface SignInBody {
  email: string;
  password: string;
  /** Only once the service demanded a proof of work. */
  pow_token?: string;
}

export interface SignInAnswer {
  desktop_session_id?: string | null;
}

export interface RegisterBody {
  email: string;
  password: string;
  display_name: string | null;
  pow_token: string;
}

export interface RegisterAnswer {
  verification_required?: boolean;
  user?: { verification_email_sent?: boolean } | null;
  desktop_session_id?: string | null;
}

const post = <T>(request: ApiRequest, path: string, body: object): Promise<T> =>
  request<T>(path, { method: "POST", body: JSON.stringify(body) });

export const signIn = (body: SignInBody, request: ApiRequest = apiRequest) =>
  post<SignInAnswer | null>(request, "/auth/login", body);

export const register = (body: RegisterBody, request: ApiRequest = apiRequest) =>
  post<RegisterAnswer | null>(request, "/auth/register", body);

/** Mails a reset link; the answer never tells whether the address has an account. */
export const requestPasswordReset = (
  body: { email: string; pow_token: string },
  request: ApiRequest = apiRequest,
) => post<unknown>(request, "/auth/forgot-password", body);

export const resetPassword = (
  body: { token: string; new_password: string },
  request: ApiRequest = apiRequest,
) => post<unknown>(request, "/auth/reset-password", body);

export const verifyEmail = (token: string, request: ApiRequest = apiRequest) =>
  post<unknown>(request, "/auth/verify-email", { token });

export const resendVerification = (email: string, request: ApiRequest = apiRequest) =>
  post<unknown>(request, "/auth/resend-verification", { email });
