export * from "./catalog";
export * from "./selection";
