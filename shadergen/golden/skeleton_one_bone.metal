	float4x4 bone = float4x4(skeleton[0][0],skeleton[0][1],skeleton[0][2],float4(0.0,0.0,0.0,1.0));
