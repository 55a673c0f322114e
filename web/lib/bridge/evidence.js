// `VeskaDesktopEvidence`: the signing-identity commands for the package reader and writer.
// Each member passes the command's promise on unchanged (a refusal is a plain string).

export function createDesktopEvidence(shell) {
  return Object.freeze({
    identity: (signerId) => shell.invoke('evidence_identity', { signerId: signerId ? String(signerId) : null }),
    sign: (signerId, payload) => shell.invoke('evidence_sign', { signerId, payload }),
    verify: (publicKey, signature, payload) => shell.invoke('evidence_verify', { publicKey, signature, payload }),
  });
}
