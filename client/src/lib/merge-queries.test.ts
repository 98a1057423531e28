import { describe, expect, it } from "vitest";
import { ApiError } from "./api/api-error";
import { mergeOnlineAndCached, type OnlineQueryState } from "./merge-queries";

type Online = OnlineQueryState<string[] | null>;
const refetch = (() => Promise.resolve()) as unknown as Online["refetch"];
const pending: Online = {
  data: undefined,
  error: null,
  status: "pending",
  isPending: true,
  isLoading: true,
  isSuccess: false,
  isFetching: true,
  refetch,
};
const failed = (error: Error): Online => ({
  ...pending,
  error,
  status: "error",
  isPending: false,
  isLoading: false,
  isFetching: false,
});
const answered = (data: string[] | null): Online => ({
  ...pending,
  data,
  status: "success",
  isPending: false,
  isLoading: false,
  isSuccess: true,
  isFetching: false,
});
const offline = new TypeError("Failed to fetch");
const refused = new ApiError(500, "Internal Server Error");
const saved = ["saved"];

describe("mergeOnlineAndCached", () => {
  it.each<[string, Online, string[] | null | undefined, object]>([
    [
      "the online answer wins over the saved copy",
      answered(["fresh"]),
      saved,
      { data: ["fresh"], error: null, isSuccess: true, status: "success" },
    ],
    [
      "an online null is an answer, not a gap",
      answered(null),
      saved,
      { data: null, isSuccess: true },
    ],
    [
      "while the service is asked, the saved copy shows and nothing loads",
      pending,
      saved,
      { data: saved, isPending: false, isLoading: false, isSuccess: true, status: "success" },
    ],
    [
      "an offline failure is hidden behind the saved copy",
      failed(offline),
      saved,
      { data: saved, error: null, isError: false, isSuccess: true },
    ],
    [
      "a refusal of the service stays visible beside the saved copy",
      failed(refused),
      saved,
      { data: saved, error: refused, isError: true, isSuccess: true },
    ],
    [
      "offline with nothing saved fails",
      failed(offline),
      null,
      { data: undefined, error: offline, isError: true, isSuccess: false, status: "error" },
    ],
    [
      "nothing yet on either side is still loading",
      pending,
      undefined,
      { data: undefined, isPending: true, isLoading: true, isSuccess: false, status: "pending" },
    ],
  ])("%s", (_name, online, cached, expected) => {
    expect(mergeOnlineAndCached(online, { data: cached })).toMatchObject(expected);
  });
});
